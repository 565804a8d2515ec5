#!/usr/bin/env bash
# The Ansible role deploy/ansible/roles/zyne_profile run for real with ansible-playbook against
# localhost: the Linux build's zyne-headless and the simulated PC stand in for a Windows host.
#   ansible_e2e.sh BIN_DIR ANSIBLE_DIR WORK_DIR
set -euo pipefail
bin=$1 ansible_dir=$2 work=$3

if ! command -v ansible-playbook >/dev/null; then
  echo "SKIP: ansible-playbook is missing (scripts/setup.sh installs ansible-core)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/host"

# The simulated PC and the program's record, for the play and for this script's own checks.
export WINSIM_ROOT=$work/pc XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state PATH="$bin:$PATH"
export ANSIBLE_LOCAL_TEMP=$work/ansible-local ANSIBLE_REMOTE_TEMP=$work/ansible-remote
export ANSIBLE_CONFIG=$ansible_dir/ansible.cfg ANSIBLE_ROLES_PATH=$ansible_dir/roles
export ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0

cat >"$work/lab.zyne.json" <<'PROFILE'
{
  "format": 1,
  "name": "Lab PCs",
  "apply": ["game_mode", "nagle_off", "mouse_accel_off"],
  "revert": ["disable_sysmain"],
  "restore_point": true
}
PROFILE
cat >"$work/bad.zyne.json" <<'PROFILE'
{"format": 1, "name": "Typo", "apply": ["game_mod"]}
PROFILE

source "$(dirname "$0")/../checks.sh"

# play NAME PROFILE [ansible-playbook options...]: runs the play, keeps its log and exit code.
play() {
  local name=$1 profile=$2
  shift 2
  cat >"$work/vars.json" <<VARS
{"zyne_hosts": "all",
 "ansible_python_interpreter": "/usr/bin/python3",
 "zyne_headless": "$bin/zyne-headless",
 "zyne_profile_src": "$profile",
 "zyne_profile_path": "$work/host/profile.zyne.json",
 "zyne_environment": {"WINSIM_ROOT": "$WINSIM_ROOT", "XDG_CONFIG_HOME": "$XDG_CONFIG_HOME", "XDG_STATE_HOME": "$XDG_STATE_HOME",
                      "PATH": "$PATH"}}
VARS
  play_exit=0
  ansible-playbook -i localhost, -c local -e "@$work/vars.json" "$ansible_dir/site.yml" "$@" \
    >"$work/$name.log" 2>&1 || play_exit=$?
  recap=$(grep -E '^localhost +:' "$work/$name.log" || true)
  echo "$name: exit $play_exit; $recap"
}

# expect NAME FIELD VALUE: the play's recap shows FIELD=VALUE.
expect() {
  grep -qE "(^| )$2=$3( |$)" <<<"$recap" || fail "$1: expected $2=$3 in: $recap (see $work/$1.log)"
}

compliant() {
  zyne-headless check "$work/lab.zyne.json" >/dev/null 2>&1
}

play check-first "$work/lab.zyne.json" --check
expect check-first changed 1
expect check-first failed 0
[ "$play_exit" -eq 0 ] || fail "check-first: the play failed"
compliant && fail "check mode changed the PC"
[ -e "$XDG_CONFIG_HOME/ZYNE Zazevi/applied.json" ] && fail "check mode wrote applied.json"

play apply-first "$work/lab.zyne.json"
expect apply-first changed 1
expect apply-first failed 0
compliant || fail "after the first run the PC is not as the profile wants"
grep -q '"nagle_off": true' "$XDG_CONFIG_HOME/ZYNE Zazevi/applied.json" ||
  fail "the window's record does not show the applied tweaks"

play apply-second "$work/lab.zyne.json"
expect apply-second changed 0
expect apply-second failed 0

play check-clean "$work/lab.zyne.json" --check
expect check-clean changed 0

# A value changed behind the program's back, on the simulated PC.
powershell -NoProfile -NonInteractive -ExecutionPolicy Bypass -Command \
  "Set-ItemProperty -Path 'HKCU:\\Control Panel\\Mouse' -Name 'MouseSpeed' -Value '1' -Type String"
compliant && fail "the drift was not made"
play check-drift "$work/lab.zyne.json" --check
expect check-drift changed 1
compliant && fail "check mode put the drift right"
play apply-drift "$work/lab.zyne.json"
expect apply-drift changed 1
compliant || fail "the drift was not put right"

play bad-profile "$work/bad.zyne.json"
expect bad-profile failed 1
[ "$play_exit" -ne 0 ] || fail "bad-profile: the play did not fail"
grep -q 'not a valid profile: unknown tweak id \\"game_mod\\" in \\"apply\\"' "$work/bad-profile.log" ||
  grep -q 'not a valid profile: unknown tweak id "game_mod" in "apply"' "$work/bad-profile.log" ||
  fail "bad-profile: the program's message is not in the play's output (see $work/bad-profile.log)"

exit $failed
