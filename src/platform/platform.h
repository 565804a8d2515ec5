#pragma once

// What the operating system gives the program. This is the only seam between portable code and
// the OS: nothing outside src/platform includes an OS header. One backend per OS implements it
// (posix/ here; a Win32 backend slots in beside it without touching the callers).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace zyne::platform {

// --- Start-up ------------------------------------------------------------------------------

// Makes every DLL that the program (or a DLL it loads) loads by bare name from now on come from
// the system folder only, never from the program's own folder or the current one: the program runs
// elevated and is often started from a Downloads folder, where a DLL of such a name may lie beside
// it. Called first thing in main. POSIX has no such search: nothing to do there.
void restrict_library_search_to_system_folder();

// --- Environment -----------------------------------------------------------------------------

// Sets `name` in this process's environment; the child processes it starts from now on inherit it.
void set_environment_variable(const std::string& name, const std::string& value);

// The value of `name` in this process's environment (nothing when unset), removed from it so that
// the child processes it starts do not inherit it.
std::optional<std::string> take_environment_variable(const std::string& name);

// --- Child processes -------------------------------------------------------------------------

struct ChildOutput {
  std::string out;  // raw bytes of standard output
  std::string err;  // raw bytes of standard error
  int exit_code = 0;
};

// Starts `program` (found the usual way for the OS: PATH search here) with `args`, standard input
// from nothing, standard output and error each on a pipe, both read to their ends at the same time
// so that neither can fill and stall the child; then waits for it to exit. No window is shown.
// On a start failure answers the system's description of the cause ("program not found" when no
// program of that name exists). Every pipe and handle is closed before it returns.
// How run_child starts a child, beyond its command line.
struct ChildStart {
  // The child's whole environment, "NAME=value" each; this process's own when nothing.
  std::optional<std::vector<std::string>> environment;
  // The folder the child starts in; this process's current folder when empty.
  std::filesystem::path folder;
};
Result<ChildOutput> run_child(const std::string& program, const std::vector<std::string>& args,
                              const ChildStart& start = {});

// A child process that stays running and is talked to a line at a time: standard input on a pipe
// kept open, standard output and error each on a pipe read as the child writes. Started like
// run_child's children (program found the same way, no window, only its three standard handles
// inherited). Destroying it closes its standard input, gives the child a moment to end by itself,
// then ends it and waits for it: no child outlives the object, none is left unreaped. One thread
// at a time may call it.
struct ChildStreams {
  std::string out;       // raw bytes of standard output before the line asked for
  std::string err;       // the same of standard error
  std::string out_line;  // the line of standard output asked for, without its line end
  std::string err_line;  // the same of standard error
};

// Why talking to a kept child failed. kEnded: a stream closed (the child ended) before its line
// came. kTimedOut: the time limit passed first. kErrorOutput: the child wrote to standard error
// where the caller asked it to write nothing but its line. kOther: a pipe failed.
enum class ChildFault { kEnded, kTimedOut, kErrorOutput, kOther };

struct ChildError {
  std::string text;
  ChildFault fault = ChildFault::kOther;
};

class KeptChild {
 public:
  virtual ~KeptChild() = default;
  // Writes `line` and a line feed to the child's standard input, waiting at most `limit` for the
  // child to take it.
  virtual Result<void, ChildError> write_line(std::string_view line,
                                              std::chrono::milliseconds limit) = 0;
  // Reads standard output until a whole line that starts with `out_start` and standard error
  // until one that starts with `err_start`, both at the same time, for at most `limit` in all.
  // What came before each line, and the lines themselves, are answered; bytes after them are
  // kept for the next call. With `nothing_else_on_error`, anything else on standard error before
  // its line fails at once (kErrorOutput, the bytes as the text), without waiting for the limit.
  virtual Result<ChildStreams, ChildError> read_until(std::string_view out_start,
                                                      std::string_view err_start,
                                                      std::chrono::milliseconds limit,
                                                      bool nothing_else_on_error = false) = 0;
};

Result<std::unique_ptr<KeptChild>> start_kept_child(const std::string& program,
                                                    const std::vector<std::string>& args,
                                                    const ChildStart& start = {});

// How every PowerShell child starts: in the system folder (System32; "/" on POSIX), never in the
// program's or the current folder, where anyone may have put a file a script's bare name would
// find, and with the environment that child_environment.h builds, never this process's own.
ChildStart powershell_child_start();

// The code page in which a console program that run_child started writes its redirected output
// when it writes in its console's output code page, as Windows PowerShell 5.1 does (its
// Console.OutputEncoding is the console's GetConsoleOutputCP). On Windows the child of run_child
// has a console of its own without a window (CREATE_NO_WINDOW), which starts in the system's OEM
// code page: 850 on a Dutch, German or French Windows, 437 on an English one, 65001 with the UTF-8
// beta setting. Here 65001: PowerShell and the stand-in write UTF-8 on POSIX.
unsigned child_console_code_page();

// Makes a write to a pipe whose reader has gone fail with an error instead of ending the process
// (SIGPIPE here; Windows has no such signal). Children started by run_child still get the default.
void ignore_broken_pipes();

// Makes the program's standard input, output and error carry bytes unchanged. Windows' C runtime
// would otherwise write LF as CR LF and read CR LF as LF; POSIX has nothing to change.
void use_binary_standard_streams();

// --- Folders and identity --------------------------------------------------------------------

// The program's arguments after its own name, as UTF-8. Windows' C runtime would hand main() the
// ANSI code page's reading, which loses any character outside it; the wide command line is read
// instead there.
std::vector<std::string> program_arguments(int argc, char** argv);

// Whether the program runs as LocalSystem (the token's user SID is S-1-5-18), the account fleet
// tools run as, whose HKCU is no user's own. POSIX has no such account: there the answer is true
// only when ZYNE_AS_LOCAL_SYSTEM is "1", so tests can take that part.
bool runs_as_local_system();

// The current user's roaming application-data folder, or nothing when the OS does not give one.
std::optional<std::filesystem::path> roaming_app_data_dir();

// The folder of the records that belong to the PC rather than to one user (the journal of the
// changes the program made): what it holds drives elevated writes, so only administrators may
// write it. Windows: %ProgramData%\ZYNE Zazevi, made when missing with an explicit DACL that is
// not inherited (machine_folder_rule.h's kMachineFolderSddl). POSIX stands in with
// $XDG_STATE_HOME/zyne-zazevi/machine ($HOME/.local/state when unset), made with mode 0755.
//
// A folder that is there already is used only when it passes the rule (Windows: its owner and
// DACL, machine_folder_fault; POSIX: owned by this user or root, writable by no one else, no
// link). Any other is refused with a text that names the folder and says why, and left as it is:
// a standard user can make that folder before the program does, and taking it over would mean
// taking ownership of, and emptying, a folder whose contents (links, files held open) that user
// chose. An administrator removes it and the next call makes the program's own. Checked on every
// call.
Result<std::filesystem::path> machine_data_dir();

// Full path of the running program file, or nothing when the OS does not give it.
std::optional<std::filesystem::path> own_executable_path();

// --- Files -----------------------------------------------------------------------------------

// Why a file could not be read, locked, replaced or moved, where the caller acts on the difference.
// kBusy: another program has it open without sharing it (a virus scanner, a backup tool): a
// passing state, so the same call may well succeed a moment later. kDenied: the user's rights
// refuse it (on Windows also a file that another program is deleting). kReadOnly: the file is
// marked read-only. kLink: a symbolic link or junction (any reparse point on Windows) stands where
// the caller asked not to follow one.
enum class FileFault { kBusy, kDenied, kReadOnly, kLink, kOther };

struct FileError {
  std::string text;  // the system's description, for the user
  FileFault fault = FileFault::kOther;
};

template <typename T>
using FileResult = Result<T, FileError>;

// Replaces the file at `path` with `contents` so that neither a reader nor a crash or power cut at
// any moment sees a half-written or empty file: the bytes go to a temporary file of a name no other
// writer uses, in the same folder, which is forced to the disk and renamed over `path`; then the
// rename itself is forced to the disk (the folder's fsync here; on Windows the rename's write-
// through and FlushFileBuffers on the renamed file; when another program holds the new file
// open without write sharing at that moment, only the write-through stands behind it).
// Fails, leaving the file as it is: with kReadOnly when `path` is a file without owner write
// permission (Windows refuses to replace such a file; POSIX would not, so it is checked for here);
// with kLink when the folder is a link or junction, which is never written through; with kBusy
// when another program keeps the file from being replaced for more than about a second. No
// temporary file is left behind, whatever the outcome. Before writing, it removes the temporary
// files of `path` that earlier writers left behind when they were killed: those of processes that
// no longer run, and any older than a minute.
FileResult<void> replace_file(const std::filesystem::path& path, std::string_view contents);

// What reading a file found. kMissing: nothing by that name. kBusy and kDenied: a file is there,
// but another program holds it without sharing (see FileFault), or the user may not read it; its
// bytes are unknown, not bad. kUnreadable: something is there but it gives no bytes that could be
// trusted: not a regular file (a folder, a pipe, a device, a link to one), larger than the limit,
// or failing to open or read for any other reason.
struct FileBytes {
  enum class Kind { kRead, kMissing, kBusy, kDenied, kUnreadable };
  Kind kind = Kind::kMissing;
  std::string bytes;  // the whole file, when kind is kRead
};

// Reads the regular file at `path` (a link to one is followed) whole, but never more than `limit`
// bytes. Opening never blocks and never reads from anything but a regular file, so a pipe or a
// device put in the file's place cannot stall or flood the caller. Tries once: waiting out a busy
// file is the caller's choice.
FileBytes read_regular_file(const std::filesystem::path& path, std::size_t limit);

// What tells one state of a file from another without reading it: its size, its last write and
// which file it is (device and inode; volume serial and file index on Windows), so a file
// replaced by another of the same size is told apart too.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // the system's own units; only compared
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  bool operator==(const FileStamp&) const = default;
};

// Part of a regular file: `bytes` holds up to `length` bytes from `offset` (fewer where the file
// ends), `stamp` the file as the same open found it. Opens as read_regular_file does, with the same
// kinds; tries once.
struct FileSlice {
  FileBytes::Kind kind = FileBytes::Kind::kMissing;
  std::string bytes;
  FileStamp stamp;
};
FileSlice read_file_slice(const std::filesystem::path& path, std::uint64_t offset,
                          std::size_t length);

// Appends `line` (one record, ending in a line feed) to the file at `path`, creating the file when
// it is missing, and forces it to the disk before it returns. When the file does not end in a line
// feed (a writer died in the middle of a line), a line feed goes first, so the torn line never runs
// into the new one. Several processes may append at once only under a lock of their own: the check
// of the last byte and the write are not one step. Answers the file's size after the append.
// Fails, changing nothing: with kLink when `path` is a link or junction (never followed), with
// kReadOnly when the file has no owner write permission, with kBusy when another program holds it
// without sharing (tried once: waiting that out is the caller's choice), and when it is not a
// regular file.
FileResult<std::uint64_t> append_line(const std::filesystem::path& path, std::string_view line);

// Whether `path` itself is a symbolic link (or, on Windows, a junction or any other reparse
// point). False when nothing is there or it cannot be asked.
bool is_link(const std::filesystem::path& path);

// Renames whatever is at `from` (a file of any kind, or a link itself rather than its target) to
// `to`, replacing what was there. Fails, changing nothing, when the rename is refused; on Windows
// a file held open by another program is waited for up to about a second first (kBusy after).
FileResult<void> move_file(const std::filesystem::path& from, const std::filesystem::path& to);

// An exclusive lock that every process of the machine honours (flock here; LockFileEx with
// LOCKFILE_EXCLUSIVE_LOCK on Windows), held on a lock file for the life of the object. The lock
// file is created when missing and never removed: removing it would let a later process lock a
// new file while an earlier one still holds the old. On Windows it is opened without delete
// sharing, so no other program can delete or rename it while a copy holds or waits for it;
// POSIX cannot refuse that, so a lock whose file was removed or replaced while it was being
// taken is taken again on the file now at `path`.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// The lock of `path` if this process can have it at once; never waits. Fails when the file cannot
// be created, opened or locked: kBusy when another process (or another open in this one) holds
// the lock, or another program holds the file open without sharing; kLink when a link or
// junction stands at `path` (never followed); kOther when something else than a regular file
// stands there (a folder, a pipe, a device), which is never waited for. Waiting, and for how
// long, is the caller's choice: anyone who can write the folder can hold the lock for ever. Needs
// only read access to an existing lock file. A thread that already holds the lock of `path` must
// not ask again.
FileResult<std::unique_ptr<FileLock>> try_lock_file(const std::filesystem::path& path);

// How open_link handed a link to the desktop.
enum class LinkOpening {
  kRefused,       // not an http, https, mailto or tel address (see link_opening.h): nothing ran
  kDesktopShell,  // the desktop's own shell took it, so its handler runs with the shell's rights
  kThisProcess,   // started from this process (no desktop shell to ask), with this one's rights
  kFailed,        // no way took it
};

// Hands `url` to the desktop's default handler for its scheme, for http, https, mailto and tel
// only. On Windows through the shell of the user's desktop (Explorer), never from this process
// while that shell can be reached: the program runs elevated, and a browser or mail program that
// it started itself would run as administrator. Blocks until the link is handed over, not until
// it has opened.
LinkOpening open_link(const std::string& url);

// open_link on a thread of its own: returns at once, and the outcome is not reported.
void open_url(const std::string& url);

// --- Accounts --------------------------------------------------------------------------------

// The account this program runs as, and the one that sits at the desktop. They differ after an
// over-the-shoulder elevation: a standard user's prompt asks for an administrator's password, and
// the program then runs as that administrator, so the per-user settings it changes are the
// administrator's. Names are "DOMAIN\user" as Windows shows them.
struct SessionAccounts {
  std::string program_user;
  std::optional<std::string> desktop_user;  // nothing when the desktop's user cannot be told
  bool differs = false;                     // only when both are known and not the same account
};

// On Windows the desktop's user is the user of the desktop shell's process (the owner of the
// shell window), compared with this process's user by SID. POSIX has no such split: the desktop
// user is the program's own, unless ZYNE_DESKTOP_USER names another, so tests can take that part.
SessionAccounts session_accounts();

// Whose a journal line is: the PC it was written on and the account whose per-user settings
// (HKCU) it changed, so that an undo never writes one PC's values onto another or one account's
// onto another's. Windows: the PC's MachineGuid (HKLM\SOFTWARE\Microsoft\Cryptography, made
// once when Windows is set up) and the SID of this process's user ("S-1-5-21-..."). POSIX stands
// in with /etc/machine-id and "uid {n}" of the effective user. Nothing when the OS does not tell.
std::optional<std::string> machine_identity();
std::optional<std::string> account_identity();

// --- System facts ----------------------------------------------------------------------------

struct PhysicalMemory {
  std::uint64_t total_bytes = 0;
  std::uint64_t available_bytes = 0;
};

// Installed and available physical memory, or nothing when the OS call fails.
std::optional<PhysicalMemory> physical_memory();

// Milliseconds since the system started.
std::uint64_t uptime_ms();

// Number of processes in the system's process list right now, or nothing when it cannot be read.
std::optional<std::uint64_t> process_count();

// Raw brand bytes of the first logical processor (the 48 CPUID brand bytes up to the first NUL,
// blanks kept; callers check them as UTF-8), or nothing when the processor gives none.
std::optional<std::string> cpu_brand();

// An open processor-load counter (PDH's "\Processor(_Total)\% Idle Time" on Windows, /proc/stat
// here). Each collect() takes a sample; idle_percent() answers the idle share between the last two
// samples, or nothing when it cannot be formatted.
class IdleCounter {
 public:
  virtual ~IdleCounter() = default;
  virtual void collect() = 0;
  virtual std::optional<double> idle_percent() const = 0;
};

// Opens a new idle counter, or nothing when the OS refuses.
std::unique_ptr<IdleCounter> open_idle_counter();

// --- Registry (read only) --------------------------------------------------------------------

enum class RegistryHive { kLocalMachine, kCurrentUser };

// REG_SZ value as UTF-8 (invalid UTF-16 replaced by U+FFFD, trailing NULs dropped), or nothing when
// the key or value cannot be read.
std::optional<std::string> registry_string(RegistryHive hive, std::string_view key,
                                           std::string_view name);

// REG_DWORD value, or nothing when the key or value cannot be read.
std::optional<std::uint32_t> registry_dword(RegistryHive hive, std::string_view key,
                                            std::string_view name);

}  // namespace zyne::platform
