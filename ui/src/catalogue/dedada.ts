import type { TweakRecord } from './types';

type Row = [id: string, name: string, desc: string, risk: 'safe' | 'medium', recommended: boolean];

const tweaks = (category: string, rows: Row[]): TweakRecord[] =>
  rows.map(([id, name, desc, risk, recommended]) => ({ id, category, name, desc, risk, recommended }));

const actions = (rows: [id: string, name: string, desc: string][]): TweakRecord[] =>
  rows.map(([id, name, desc]) => ({ id, category: 'cleanup', name, desc, risk: 'safe', action: true }));

// Order matters: category pages list entries in it and the dashboard applies in it.
export const dedada: readonly TweakRecord[] = [
  ...tweaks('performance', [
    ['power_ultimate', 'Ultimate Performance power plan', "Enables the hidden 'Ultimate Performance' plan for higher, steadier clocks.", 'safe', true],
    ['cpu_unpark', 'Disable CPU core parking', 'Keeps all CPU cores awake so games never wait for cores to spin up.', 'safe', true],
    ['usb_suspend_off', 'Disable USB selective suspend', 'Stops Windows from putting your mouse, keyboard and USB devices to sleep.', 'safe', true],
    ['power_throttling_off', 'Disable power throttling', 'Prevents Windows from throttling apps to save power.', 'safe', true],
    ['disable_hibernation', 'Disable hibernation', 'Frees several GB of disk space and speeds up shutdown.', 'safe', false],
    ['startup_delay_off', 'Disable startup app delay', 'Removes the artificial delay before startup apps launch.', 'safe', true],
    ['priority_separation', 'Foreground priority boost', 'Win32PrioritySeparation: gives the active app (your game) more CPU time.', 'medium', true],
    ['perf_boost_aggressive', 'Aggressive CPU boost mode', 'Sets the processor performance boost mode to aggressive.', 'safe', true],
    ['disable_memory_compression', 'Disable memory compression', 'Disables RAM compression to reduce CPU overhead on high-RAM systems.', 'medium', false],
  ]),
  ...tweaks('gaming', [
    ['gpu_scheduling', 'Hardware-accelerated GPU Scheduling', 'Lets the GPU schedule its own work → lower latency and higher FPS.', 'safe', true],
    ['game_mode', 'Enable Windows Game Mode', 'Prioritizes system resources for your active game.', 'safe', true],
    ['gamedvr_off', 'Disable Game DVR', 'Turns off the background recording that costs FPS in every game.', 'safe', true],
    ['game_bar_off', 'Disable Xbox Game Bar capture', 'Disables the Game Bar background capture overlay.', 'safe', true],
    ['fse_off', 'Disable fullscreen optimizations', 'True exclusive fullscreen → less input lag.', 'safe', true],
    ['mmcss_games', 'MMCSS GPU priority for games', "Raises the GPU & CPU priority of the 'Games' task category.", 'medium', true],
    ['disable_xbox_services', 'Disable Xbox services', "Stops Xbox background services you don't need for most games.", 'medium', false],
  ]),
  ...tweaks('network', [
    ['nagle_off', "Disable Nagle's algorithm", 'Sends network packets immediately instead of bundling → lower ping.', 'safe', true],
    ['net_throttling_off', 'Disable network throttling', 'Lifts the multimedia network limit for maximum throughput.', 'safe', true],
    ['tcp_autotuning', 'Optimize TCP auto-tuning', 'Tunes the TCP receive window for modern connections.', 'safe', true],
    ['qos_reserve_off', 'Release QoS reserved bandwidth', 'Frees the 20% of bandwidth Windows reserves by default.', 'safe', true],
    ['max_user_ports', 'Increase max user ports', 'Raises available ports and lowers TIME_WAIT for busy connections.', 'safe', false],
    ['disable_teredo', 'Disable Teredo tunneling', 'Disables the IPv6 Teredo adapter that can add latency.', 'safe', false],
    ['dns_cloudflare', 'Use Cloudflare DNS (1.1.1.1)', 'Sets fast, private Cloudflare DNS on your active adapter.', 'medium', false],
  ]),
  ...tweaks('input', [
    ['mouse_accel_off', 'Disable mouse acceleration', "Turns off 'Enhance pointer precision' for 1:1 aim.", 'safe', true],
    ['mouse_hover_fast', 'Instant mouse hover', 'Removes the hover delay for snappier menus.', 'safe', true],
    ['keyboard_fast', 'Fastest keyboard repeat', 'Minimizes keyboard repeat delay and maxes repeat rate.', 'safe', true],
    ['sticky_keys_off', 'Disable Sticky Keys prompt', 'Stops the Sticky Keys popup when pressing Shift 5 times.', 'safe', true],
    ['filter_keys_off', 'Disable Filter Keys', 'Disables Filter Keys that can drop fast keypresses.', 'safe', true],
  ]),
  ...tweaks('privacy', [
    ['telemetry_off', 'Disable telemetry', 'Turns off Windows diagnostic data collection (DiagTrack).', 'safe', true],
    ['background_apps_off', 'Disable background apps', 'Stops UWP apps from running in the background eating resources.', 'safe', true],
    ['disable_tips_suggestions', 'Disable tips & suggestions', 'Removes Windows suggestions, tips and promoted content.', 'safe', true],
    ['advertising_id_off', 'Disable advertising ID', 'Turns off the personalized advertising ID.', 'safe', false],
    ['activity_history_off', 'Disable activity history', 'Stops Windows from collecting and uploading activity history.', 'safe', false],
    ['disable_cortana', 'Disable Cortana', 'Disables the Cortana assistant via policy.', 'safe', false],
    ['web_search_off', 'Disable web search in Start', 'Removes Bing web results from the Start menu search.', 'safe', false],
    ['location_off', 'Disable location tracking', 'Denies system-wide location access.', 'safe', false],
    ['feedback_off', 'Disable feedback requests', 'Stops Windows from asking for feedback.', 'safe', false],
  ]),
  ...tweaks('visual', [
    ['visual_performance', 'Visual effects → performance', 'Disables heavy animations, shadows and transparency for a snappier UI.', 'safe', true],
    ['menu_delay_off', 'Remove menu delay', 'MenuShowDelay = 0 → menus open instantly.', 'safe', true],
    ['transparency_off', 'Disable transparency', 'Turns off transparency effects to save GPU.', 'safe', true],
    ['taskbar_animations_off', 'Disable taskbar animations', 'Removes taskbar animation overhead.', 'safe', true],
    ['show_file_extensions', 'Show file extensions', 'Always show file extensions in Explorer.', 'safe', false],
    ['explorer_this_pc', 'Open Explorer to This PC', 'Opens File Explorer to This PC instead of Quick Access.', 'safe', false],
    ['classic_context_menu', 'Classic right-click menu (Win11)', 'Restores the full classic context menu on Windows 11.', 'medium', false],
  ]),
  ...tweaks('browser', [
    ['chrome_hw_accel', 'Chrome hardware acceleration', 'Forces GPU acceleration in Chrome via policy → smoother & lighter.', 'safe', true],
    ['chrome_background_off', 'Disable Chrome background mode', 'Stops Chrome processes that keep running after you close it.', 'safe', true],
    ['chrome_memory_saver', 'Enable Chrome Memory Saver', 'Sleeps inactive tabs to free RAM.', 'safe', true],
    ['edge_startup_boost_off', 'Disable Edge startup boost', 'Stops Edge from preloading at Windows startup.', 'safe', true],
    ['edge_background_off', 'Disable Edge background mode', 'Stops Edge processes running in the background.', 'safe', true],
    ['edge_efficiency_mode', 'Enable Edge sleeping tabs', 'Puts inactive Edge tabs to sleep to save resources.', 'safe', true],
  ]),
  ...tweaks('debloat', [
    ['disable_chat_taskbar', 'Remove Teams Chat icon (Win11)', 'Hides the Chat button from the taskbar.', 'safe', true],
    ['disable_search_highlights', 'Disable search highlights', 'Removes the search box highlights/illustrations.', 'safe', true],
    ['disable_widgets', 'Disable Widgets (Win11)', 'Turns off the News & Interests / Widgets board.', 'safe', false],
    ['disable_copilot', 'Disable Windows Copilot', 'Turns off the Windows Copilot assistant.', 'safe', false],
    ['onedrive_autostart_off', 'Disable OneDrive autostart', 'Stops OneDrive from launching at startup.', 'safe', false],
    ['debloat_apps', 'Remove preinstalled bloatware', 'Removes unnecessary default apps (Xbox overlay, Tips, Weather, etc.).', 'medium', false],
    ['disable_sysmain', 'Disable SysMain (Superfetch)', 'Disables SysMain on SSDs where it adds little value.', 'medium', false],
  ]),
  ...actions([
    ['clean_temp', 'Temporary files', 'Clears %TEMP% and Windows temp files.'],
    ['flush_dns', 'DNS cache', 'Flushes the DNS resolver cache.'],
    ['clean_prefetch', 'Prefetch', 'Empties the prefetch folder.'],
    ['clean_thumbnails', 'Thumbnail cache', 'Clears the Explorer thumbnail cache.'],
    ['clean_recycle_bin', 'Recycle Bin', 'Empties the Recycle Bin.'],
    ['clean_windows_update', 'Windows Update cache', 'Clears downloaded Windows Update files.'],
    ['clean_delivery_opt', 'Delivery Optimization files', 'Removes cached Delivery Optimization data.'],
  ]),
];
