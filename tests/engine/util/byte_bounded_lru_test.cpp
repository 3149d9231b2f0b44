// The byte-bounded least-recently-used list: which values it keeps within its
// bound, in what order they go, and what a value too large for the bound does.

#include "engine/util/byte_bounded_lru.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

using Lru = ByteBoundedLru<std::shared_ptr<int>>;

// Runs a script on the list: "+a1:40" keeps value 1 under key a as 40 bytes,
// "?a" asks for a (and so makes it the most recently used).
void run(Lru& lru, const std::string& script) {
  std::istringstream words(script);
  for (std::string word; words >> word;) {
    // Keys are a single character, which is why the number can start right at index 2.
    const std::string key(1, word[1]);
    if (word[0] == '?') {
      lru.find(key);
      continue;
    }
    // In "+a1:40" the colon is at index 3, so the value is the one character from index 2 and the
    // size is what follows from index 4.
    const auto colon = word.find(':');
    lru.insert(key, std::make_shared<int>(std::stoi(word.substr(2, colon - 2))), std::stoul(word.substr(colon + 1)));
  }
}

TEST(ByteBoundedLru, KeepsTheMostRecentlyUsedWithinItsBound) {
  struct Case {
    const char* name;
    std::size_t maxBytes;
    Lru::Oversize oversize;
    const char* script;
    const char* kept;  // "a1 c3": a holds 1 and c holds 3; every other key is gone
    std::size_t bytes;
  };
  // In the touching case, a and b fill 80 of 100 bytes and "?a" leaves b as the oldest. Adding c
  // would make 120, so b goes and a and c remain with 80.
  const Case cases[] = {
      {"within the bound all stay", 100, Lru::Oversize::notKept, "+a1:40 +b2:40", "a1 b2", 80},
      {"past the bound the oldest goes first", 100, Lru::Oversize::notKept, "+a1:40 +b2:40 +c3:40", "b2 c3", 80},
      {"one large value drops several", 100, Lru::Oversize::notKept, "+a1:30 +b2:30 +c3:30 +d4:90", "d4", 90},
      {"exactly the bound stays", 100, Lru::Oversize::notKept, "+a1:60 +b2:40", "a1 b2", 100},
      {"touching moves to the front", 100, Lru::Oversize::notKept, "+a1:40 +b2:40 ?a +c3:40", "a1 c3", 80},
      {"asking for a missing key changes nothing", 100, Lru::Oversize::notKept, "+a1:40 +b2:40 ?z +c3:40", "b2 c3", 80},
      {"a replaced key holds the new value and its bytes", 100, Lru::Oversize::notKept, "+a1:40 +b2:40 +a5:10", "a5 b2",
       50},
      {"a replaced key becomes the most recent", 100, Lru::Oversize::notKept, "+a1:40 +b2:40 +a5:40 +c3:40", "a5 c3",
       80},
      {"too large: not kept, the rest stays", 100, Lru::Oversize::notKept, "+a1:40 +b2:40 +c3:101", "a1 b2", 80},
      {"too large: what it replaces goes all the same", 100, Lru::Oversize::notKept, "+a1:40 +b2:40 +a5:101", "b2", 40},
      {"too large: kept alone", 100, Lru::Oversize::keptAlone, "+a1:40 +b2:40 +c3:101", "c3", 101},
      {"kept alone until the next one comes", 100, Lru::Oversize::keptAlone, "+a1:40 +c3:101 +d4:10", "d4", 10},
      {"an empty bound keeps nothing", 0, Lru::Oversize::notKept, "+a1:1 +b2:1", "", 0},
      {"values of no bytes always fit", 0, Lru::Oversize::notKept, "+a1:0 +b2:0", "a1 b2", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lru lru(c.maxBytes, c.oversize);
    run(lru, c.script);
    EXPECT_EQ(lru.bytes(), c.bytes);
    std::vector<std::string> kept;
    std::istringstream words(c.kept);
    for (std::string word; words >> word;) kept.push_back(word);
    // Together with the lookups below, the count rules out an extra entry under another key.
    EXPECT_EQ(lru.size(), kept.size());
    for (const auto& word : kept) {
      // Each lookup changes the order of use, which does no harm here since nothing more is
      // inserted.
      const auto* value = lru.find(word.substr(0, 1));
      // Has to be an ASSERT, because the next line dereferences the result: first the pointer to
      // the stored value, then the shared pointer itself.
      ASSERT_NE(value, nullptr) << word;
      EXPECT_EQ(**value, std::stoi(word.substr(1))) << word;
    }
    // These are all the letters the scripts use. The digits in the kept list cannot be mistaken
    // for one of them.
    for (const char key : std::string("abcdz")) {
      if (std::string(c.kept).find(key) != std::string::npos) continue;
      EXPECT_EQ(lru.find(std::string(1, key)), nullptr) << key;
    }
  }
}

TEST(ByteBoundedLru, ADroppedValueStaysWithItsOtherHolders) {
  Lru lru(10);
  auto held = std::make_shared<int>(7);
  lru.insert("a", held, 10);
  // Each value fills the bound of 10 exactly, so this insert pushes out "a".
  lru.insert("b", std::make_shared<int>(8), 10);
  EXPECT_EQ(lru.find("a"), nullptr);
  // A count of one means the list gave up its share when it dropped the entry, leaving the test as
  // the only holder.
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_EQ(*held, 7);
  // Clearing has to reset the byte total along with the entries, or later inserts would be
  // measured against bytes that are gone.
  lru.clear();
  EXPECT_EQ(lru.size(), 0u);
  EXPECT_EQ(lru.bytes(), 0u);
  EXPECT_EQ(lru.find("b"), nullptr);
}

}  // namespace
}  // namespace engine
