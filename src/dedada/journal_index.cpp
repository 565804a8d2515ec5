#include "dedada/journal_index.h"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>

#include "dedada/store_lock.h"

namespace zyne::dedada {

namespace {

namespace fs = std::filesystem;
using platform::FileBytes;
using platform::FileSlice;
using platform::FileStamp;

constexpr std::chrono::milliseconds kBusyWait{1000};
constexpr std::size_t kChunk = 1u << 20;

std::size_t hash_of(std::string_view text) {
  return std::hash<std::string_view>{}(text);
}

bool same_file(const FileStamp& one, const FileStamp& other) {
  return one.volume == other.volume && one.file == other.file;
}

FileSlice read_slice(const fs::path& file, std::uint64_t offset, std::size_t length) {
  return wait_out(
      kBusyWait, [&] { return platform::read_file_slice(file, offset, length); },
      [](const FileSlice& slice) {
        return slice.kind == FileBytes::Kind::kBusy || slice.kind == FileBytes::Kind::kDenied;
      });
}

// Takes one whole line (without its feed) that starts at `offset` into the index.
void take_line(JournalIndex& index, std::uint64_t offset, std::string_view text) {
  if (text.empty()) {
    return;
  }
  std::optional<JournalEntry> entry = parse_journal_line(text);
  if (!entry) {
    ++index.skipped_lines;
    return;
  }
  const std::size_t position = index.lines.size();
  walk_prior(*entry, position, index.open);
  index.entries.insert(entry->entry);
  if (entry->carried) {
    index.carried.push_back(position);
  }
  index.lines.push_back(IndexedLine{offset, static_cast<std::uint32_t>(text.size()), hash_of(text),
                                    std::move(entry->entry), entry->carried});
}

// Reads the lines from index.scanned up to the stamp's size. False when the file turned into
// another one meanwhile, or could not be read.
bool scan(const fs::path& file, JournalIndex& index, const FileStamp& stamp) {
  std::string pending;  // the start of a line that runs into the next chunk
  std::uint64_t at = index.scanned;
  while (at < stamp.size) {
    const std::size_t length =
        static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, stamp.size - at));
    const FileSlice slice = read_slice(file, at, length);
    if (slice.kind != FileBytes::Kind::kRead || !same_file(slice.stamp, stamp) ||
        slice.bytes.size() != length) {
      return false;
    }
    at += length;
    pending += slice.bytes;
    std::string_view rest = pending;
    while (true) {
      const std::size_t end = rest.find('\n');
      if (end == std::string_view::npos) {
        break;
      }
      take_line(index, index.scanned, rest.substr(0, end));
      index.scanned += end + 1;
      rest.remove_prefix(end + 1);
    }
    pending = std::string(rest);
  }
  // A last line without its feed is one being written: once whole, the file has grown and the
  // next look takes it from `scanned`.
  index.stamp = stamp;
  return true;
}

// Whether `index` still describes the start of the file now stamped `now`: the same file, grown,
// with its last indexed line where it was. A file written over in place at the same size is
// built again.
bool still_holds(const fs::path& file, const JournalIndex& index, const FileStamp& now) {
  if (index.kind != FileBytes::Kind::kRead || !same_file(index.stamp, now) ||
      now.size <= index.stamp.size) {
    return false;
  }
  if (index.lines.empty()) {
    return index.scanned == 0;
  }
  const IndexedLine& last = index.lines.back();
  const FileSlice slice = read_slice(file, last.offset, last.length + 1u);
  return slice.kind == FileBytes::Kind::kRead && same_file(slice.stamp, now) &&
         slice.bytes.size() == last.length + 1u && slice.bytes.back() == '\n' &&
         hash_of(std::string_view(slice.bytes).substr(0, last.length)) == last.hash;
}

std::shared_ptr<JournalIndex> fresh(FileBytes::Kind kind) {
  auto index = std::make_shared<JournalIndex>();
  index->kind = kind;
  return index;
}

std::shared_ptr<JournalIndex> built(const fs::path& file, std::shared_ptr<JournalIndex> kept) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const FileSlice look = read_slice(file, 0, 0);
    if (look.kind != FileBytes::Kind::kRead) {
      return fresh(look.kind);
    }
    if (look.stamp.size > kLargestIndexedJournal) {
      return fresh(FileBytes::Kind::kUnreadable);
    }
    if (kept && kept->kind == FileBytes::Kind::kRead && kept->stamp == look.stamp) {
      return kept;
    }
    // Extended in place only when no reader holds this generation of it.
    const bool extend = kept && still_holds(file, *kept, look.stamp);
    std::shared_ptr<JournalIndex> index =
        extend ? (kept.use_count() == 1 ? kept : std::make_shared<JournalIndex>(*kept))
               : fresh(FileBytes::Kind::kRead);
    if (scan(file, *index, look.stamp)) {
      return index;
    }
    kept.reset();
  }
  return fresh(FileBytes::Kind::kBusy);
}

struct Indexes {
  std::mutex mutex;
  std::map<fs::path, std::shared_ptr<JournalIndex>> files;
};

Indexes& indexes() {
  static Indexes all;
  return all;
}

}  // namespace

std::shared_ptr<const JournalIndex> journal_index(const fs::path& file, bool rebuild) {
  Indexes& all = indexes();
  const std::lock_guard lock(all.mutex);
  std::shared_ptr<JournalIndex>& slot = all.files[file];
  std::shared_ptr<JournalIndex> kept = rebuild ? nullptr : slot;
  slot.reset();
  slot = built(file, std::move(kept));
  return slot;
}

std::optional<std::vector<JournalLine>> read_indexed(const fs::path& file,
                                                     const JournalIndex& index,
                                                     const std::vector<std::size_t>& positions) {
  std::vector<JournalLine> lines;
  lines.reserve(positions.size());
  std::size_t at = 0;
  while (at < positions.size()) {
    // One read for each run of neighbouring lines.
    std::size_t end = at + 1;
    while (end < positions.size() && positions[end] == positions[end - 1] + 1) {
      ++end;
    }
    const IndexedLine& first = index.lines.at(positions[at]);
    const IndexedLine& last = index.lines.at(positions[end - 1]);
    const std::uint64_t span = last.offset + last.length - first.offset;
    const FileSlice slice = read_slice(file, first.offset, static_cast<std::size_t>(span));
    if (slice.kind != FileBytes::Kind::kRead || !same_file(slice.stamp, index.stamp) ||
        slice.bytes.size() != span) {
      return std::nullopt;
    }
    for (std::size_t next = at; next < end; ++next) {
      const IndexedLine& line = index.lines[positions[next]];
      const std::string_view text =
          std::string_view(slice.bytes).substr(line.offset - first.offset, line.length);
      std::optional<JournalEntry> entry =
          hash_of(text) == line.hash ? parse_journal_line(text) : std::nullopt;
      if (!entry || entry->entry != line.entry) {
        return std::nullopt;
      }
      lines.push_back(JournalLine{std::string(text), std::move(*entry)});
    }
    at = end;
  }
  return lines;
}

}  // namespace zyne::dedada
