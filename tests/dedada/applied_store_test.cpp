#include "dedada/applied_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "dedada/tweak_actions.h"
#include "store_folder.h"

namespace zyne::dedada {
namespace {

namespace fs = std::filesystem;

using AppliedStore = StoreFolder;

TEST_F(AppliedStore, PathIsInTheProductFolderWhichItCreates) {
  EXPECT_FALSE(fs::exists(store_file().parent_path()));
  EXPECT_EQ(applied_path(), store_file());
  EXPECT_TRUE(fs::is_directory(store_file().parent_path()));
}

TEST_F(AppliedStore, WithoutAFileEverythingIsFalseAndTheFirstUpdateWritesOneMember) {
  EXPECT_TRUE(load_applied().empty());
  EXPECT_FALSE(tweak_status("nagle_off"));
  set_applied("nagle_off", true);
  EXPECT_EQ(read_store(), "{\n  \"nagle_off\": true\n}");
  EXPECT_TRUE(tweak_status("nagle_off"));
}

TEST_F(AppliedStore, RevertKeepsTheMemberAsFalse) {
  set_applied("power_ultimate", true);
  set_applied("nagle_off", true);
  set_applied("nagle_off", false);
  EXPECT_EQ(read_store(), "{\n  \"nagle_off\": false,\n  \"power_ultimate\": true\n}");
  EXPECT_FALSE(tweak_status("nagle_off"));
  EXPECT_TRUE(tweak_status("power_ultimate"));
}

TEST_F(AppliedStore, NamesThatAreNoTweakIdsSurviveUpdates) {
  write_store("{\"my note\": true, \"game_mode\": true}");
  set_applied("nagle_off", true);
  set_applied("game_mode", false);
  EXPECT_EQ(load_applied(),
            (AppliedMap{{"my note", true}, {"game_mode", false}, {"nagle_off", true}}));
  EXPECT_TRUE(tweak_status("my note"));
}

TEST_F(AppliedStore, ReadOnlyFileLosesTheUpdateSilently) {
  write_store("{\"game_mode\": false}");
  fs::permissions(store_file(), fs::perms::owner_read | fs::perms::group_read);
  set_applied("game_mode", true);
  EXPECT_FALSE(tweak_status("game_mode"));
  EXPECT_EQ(read_store(), "{\"game_mode\": false}");
}

TEST_F(AppliedStore, UpdatesFromManyThreadsAreAllRecorded) {
  std::vector<std::string> ids;
  for (int i = 0; i < 16; ++i) {
    ids.push_back("tweak_" + std::string(1, static_cast<char>('a' + i)));
  }
  std::vector<std::thread> threads;
  for (const std::string& id : ids) {
    threads.emplace_back([&id] { set_applied(id, true); });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  const AppliedMap map = load_applied();
  for (const std::string& id : ids) {
    EXPECT_TRUE(map.contains(id)) << id;
  }
}

// Readers that bypass the store's lock (another copy of the program, a backup tool) must still
// only ever see a whole file: the store replaces the file rather than rewriting it in place.
TEST_F(AppliedStore, ReadsDuringWritesAlwaysSeeAWholeFile) {
  write_store("{\"keep\": true}");
  std::atomic<bool> writing = true;
  std::atomic<int> broken_reads = 0;
  std::atomic<int> reads = 0;
  std::thread writer([&] {
    for (int i = 0; i < 300; ++i) {
      set_applied("tweak_" + std::to_string(i % 40), i % 3 == 0);
    }
    writing = false;
  });
  std::vector<std::thread> readers;
  for (int r = 0; r < 2; ++r) {
    readers.emplace_back([&, r] {
      while (writing) {
        bool whole = false;
        if (r == 0) {
          const std::optional<AppliedMap> map = parse_applied_json(read_store());
          whole = map && map->contains("keep");
        } else {
          whole = tweak_status("keep");
        }
        broken_reads += whole ? 0 : 1;
        ++reads;
      }
    });
  }
  writer.join();
  for (std::thread& reader : readers) {
    reader.join();
  }
  EXPECT_EQ(broken_reads, 0) << "of " << reads << " reads";
  EXPECT_EQ(load_applied().size(), 41u);
}

TEST_F(AppliedStore, StatusTakesTheLaterOfTwoMembersOfItsName) {
  write_store("{\"a\": true, \"nagle_off\": true, \"b\": false, \"nagle_off\": false}");
  EXPECT_FALSE(tweak_status("nagle_off"));
  write_store("{\"nagle_off\": false, \"a\": true, \"nagle_off\": true}");
  EXPECT_TRUE(tweak_status("nagle_off"));
}

TEST_F(AppliedStore, StatusWithoutAFileStillCreatesTheFolder) {
  EXPECT_FALSE(tweak_status("nagle_off"));
  EXPECT_TRUE(fs::is_directory(store_file().parent_path()));
}

struct DamagedFile {
  std::string_view why;
  std::string bytes;
};

void PrintTo(const DamagedFile& file, std::ostream* out) {
  *out << file.why;
}

class AppliedStoreDamaged : public StoreFolder, public testing::WithParamInterface<DamagedFile> {};

TEST_P(AppliedStoreDamaged, ReadsAsEmptyAndTheNextUpdateStartsAfresh) {
  write_store(GetParam().bytes);
  EXPECT_TRUE(load_applied().empty()) << GetParam().why;
  EXPECT_FALSE(tweak_status("a")) << GetParam().why;
  EXPECT_FALSE(tweak_status("power_ultimate")) << GetParam().why;
  set_applied("nagle_off", true);
  EXPECT_EQ(read_store(), "{\n  \"nagle_off\": true\n}") << GetParam().why;
}

const DamagedFile kDamagedFiles[] = {
    {"empty file", ""},
    {"only white space", " \n\t "},
    {"byte-order mark", "\xEF\xBB\xBF{\"a\": true}"},
    {"invalid UTF-8 byte in a name", "{\"\xFF\": true, \"a\": true}"},
    {"overlong UTF-8 in a name", "{\"\xC0\xAF\": true, \"a\": true}"},
    {"UTF-8 surrogate in a name", "{\"\xED\xA0\x80\": true, \"a\": true}"},
    {"cut UTF-8 sequence in a name", "{\"\xE2\x82\": true, \"a\": true}"},
    {"invalid UTF-8 after the object", "{\"a\": true}\xFF"},
    {"lone surrogate escape", "{\"\\ud800\": true, \"a\": true}"},
    {"unclosed object", "{\"a\": true"},
    {"cut literal", "{\"a\": tru"},
    {"literal with extra letters", "{\"a\": truex}"},
    {"missing colon", "{\"a\" true}"},
    {"missing comma", "{\"a\": true \"b\": false}"},
    {"lone comma", "{,}"},
    {"unknown escape", "{\"a\\x\": true}"},
    {"short unicode escape", "{\"\\u00e\": true}"},
    {"lone low surrogate escape", "{\"\\udc00\": true, \"a\": true}"},
    {"high surrogate without its pair", "{\"\\ud800\\u0041\": true, \"a\": true}"},
    {"cut in a name", "{\"a\": true, \"pow"},
    {"array at top level", "[true]"},
    {"boolean at top level", "true"},
    {"string at top level", "\"a\""},
    {"null member", "{\"a\": null}"},
    {"number member", "{\"power_ultimate\": 1}"},
    {"zero member", "{\"a\": 0}"},
    {"string member", "{\"a\": \"true\"}"},
    {"object member", "{\"a\": {}}"},
    {"array member", "{\"a\": [true]}"},
    {"one bad member among good ones", "{\"a\": true, \"b\": 1, \"c\": false}"},
    {"text after the object", "{\"a\": true} x"},
    {"second object", "{\"a\": true}{}"},
    {"comma after the object", "{\"a\": true},"},
    {"trailing comma", "{\"a\": true,}"},
    {"comment", "// note\n{\"a\": true}"},
    {"single-quoted name", "{'a': true}"},
    {"bare name", "{a: true}"},
    {"capitalised literal", "{\"a\": True}"},
    {"form feed is no JSON white space", "\f{\"a\": true}"},
    {"no-break space is no JSON white space", "\xC2\xA0{\"a\": true}"},
    {"raw control character in a name", "{\"a\x01\": true, \"a\": true}"},
    {"NUL after the object", std::string("{\"a\": true}\0", 12)},
    {"NUL inside the object", std::string("{\"a\": true\0}", 12)},
    {"damage after the looked-up member", "{\"power_ultimate\": true, \"a\": true, \"b\": 1}"},
    {"invalid UTF-8 after the looked-up member", "{\"a\": true, \"\xC3\": true}"},
    {"escaped name before the looked-up member", "{\"\\u0062\": true, \"a\": true"},
};

std::string damaged_name(const testing::TestParamInfo<DamagedFile>& info) {
  std::string name;
  for (char c : info.param.why) {
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, AppliedStoreDamaged, testing::ValuesIn(kDamagedFiles),
                         damaged_name);

}  // namespace
}  // namespace zyne::dedada
