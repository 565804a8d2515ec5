import type { TweakRecord } from './types';

type Row = [id: string, name: string, risk: 'safe' | 'medium', recommended: boolean];

const tweaks = (category: string, rows: Row[]): TweakRecord[] =>
  rows.map(([id, name, risk, recommended]) => ({ id, category, name, risk, recommended }));

const actions = (rows: [id: string, name: string][]): TweakRecord[] =>
  rows.map(([id, name]) => ({ id, category: 'cleanup', name, risk: 'safe', action: true }));

// Order matters: category pages list entries in it and the dashboard applies in it.
export const dedada: readonly TweakRecord[] = [
  ...tweaks('performance', [
    ['power_ultimate', 'Ultimate Performance power plan', 'safe', true],
    ['cpu_unpark', 'Disable CPU core parking', 'safe', true],
    ['usb_suspend_off', 'Disable USB selective suspend', 'safe', true],
    ['power_throttling_off', 'Disable power throttling', 'safe', true],
    ['disable_hibernation', 'Disable hibernation', 'safe', false],
    ['startup_delay_off', 'Disable startup app delay', 'safe', true],
    ['priority_separation', 'Foreground priority boost', 'medium', true],
    ['perf_boost_aggressive', 'Aggressive CPU boost mode', 'safe', true],
    ['disable_memory_compression', 'Disable memory compression', 'medium', false],
  ]),
  ...tweaks('gaming', [
    ['gpu_scheduling', 'Hardware-accelerated GPU Scheduling', 'safe', true],
    ['game_mode', 'Enable Windows Game Mode', 'safe', true],
    ['gamedvr_off', 'Disable Game DVR', 'safe', true],
    ['game_bar_off', 'Disable Xbox Game Bar capture', 'safe', true],
    ['fse_off', 'Disable fullscreen optimizations', 'safe', true],
    ['mmcss_games', 'MMCSS GPU priority for games', 'medium', true],
    ['disable_xbox_services', 'Disable Xbox services', 'medium', false],
  ]),
  ...tweaks('network', [
    ['nagle_off', "Disable Nagle's algorithm", 'safe', true],
    ['net_throttling_off', 'Disable network throttling', 'safe', true],
    ['tcp_autotuning', 'Optimize TCP auto-tuning', 'safe', true],
    ['qos_reserve_off', 'Release QoS reserved bandwidth', 'safe', true],
    ['max_user_ports', 'Increase max user ports', 'safe', false],
    ['disable_teredo', 'Disable Teredo tunneling', 'safe', false],
    ['dns_cloudflare', 'Use Cloudflare DNS (1.1.1.1)', 'medium', false],
  ]),
  ...tweaks('input', [
    ['mouse_accel_off', 'Disable mouse acceleration', 'safe', true],
    ['mouse_hover_fast', 'Instant mouse hover', 'safe', true],
    ['keyboard_fast', 'Fastest keyboard repeat', 'safe', true],
    ['sticky_keys_off', 'Disable Sticky Keys prompt', 'safe', true],
    ['filter_keys_off', 'Disable Filter Keys', 'safe', true],
  ]),
  ...tweaks('privacy', [
    ['telemetry_off', 'Disable telemetry', 'safe', true],
    ['background_apps_off', 'Disable background apps', 'safe', true],
    ['disable_tips_suggestions', 'Disable tips & suggestions', 'safe', true],
    ['advertising_id_off', 'Disable advertising ID', 'safe', false],
    ['activity_history_off', 'Disable activity history', 'safe', false],
    ['disable_cortana', 'Disable Cortana', 'safe', false],
    ['web_search_off', 'Disable web search in Start', 'safe', false],
    ['location_off', 'Disable location tracking', 'safe', false],
    ['feedback_off', 'Disable feedback requests', 'safe', false],
  ]),
  ...tweaks('visual', [
    ['visual_performance', 'Visual effects → performance', 'safe', true],
    ['menu_delay_off', 'Remove menu delay', 'safe', true],
    ['transparency_off', 'Disable transparency', 'safe', true],
    ['taskbar_animations_off', 'Disable taskbar animations', 'safe', true],
    ['show_file_extensions', 'Show file extensions', 'safe', false],
    ['explorer_this_pc', 'Open Explorer to This PC', 'safe', false],
    ['classic_context_menu', 'Classic right-click menu (Win11)', 'medium', false],
  ]),
  ...tweaks('browser', [
    ['chrome_hw_accel', 'Chrome hardware acceleration', 'safe', true],
    ['chrome_background_off', 'Disable Chrome background mode', 'safe', true],
    ['chrome_memory_saver', 'Enable Chrome Memory Saver', 'safe', true],
    ['edge_startup_boost_off', 'Disable Edge startup boost', 'safe', true],
    ['edge_background_off', 'Disable Edge background mode', 'safe', true],
    ['edge_efficiency_mode', 'Enable Edge sleeping tabs', 'safe', true],
  ]),
  ...tweaks('debloat', [
    ['disable_chat_taskbar', 'Remove Teams Chat icon (Win11)', 'safe', true],
    ['disable_search_highlights', 'Disable search highlights', 'safe', true],
    ['disable_widgets', 'Disable Widgets (Win11)', 'safe', false],
    ['disable_copilot', 'Disable Windows Copilot', 'safe', false],
    ['onedrive_autostart_off', 'Disable OneDrive autostart', 'safe', false],
    ['debloat_apps', 'Remove preinstalled bloatware', 'medium', false],
    ['disable_sysmain', 'Disable SysMain (Superfetch)', 'medium', false],
  ]),
  ...actions([
    ['clean_temp', 'Temporary files'],
    ['flush_dns', 'DNS cache'],
    ['clean_prefetch', 'Prefetch'],
    ['clean_thumbnails', 'Thumbnail cache'],
    ['clean_recycle_bin', 'Recycle Bin'],
    ['clean_windows_update', 'Windows Update cache'],
    ['clean_delivery_opt', 'Delivery Optimization files'],
  ]),
];
