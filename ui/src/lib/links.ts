export const HELP_URL = 'https://zynetweaks.com/help';
