// The host rejects with the error text itself; anything else (an Error from a failed module load)
// is turned into readable text so the toast never shows "[object Object]".
export function errorText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return String(error);
}
