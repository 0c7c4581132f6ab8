#include "store/first_record_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/small_random.h"

namespace hubtally {
namespace {

// Keys of every length from none to past three words that differ in one
// byte anywhere hash apart: no byte of a key, the last few of its length
// included, is left out of its hash.
TEST(TextHashTest, AOneByteDifferenceAnywhereChangesTheHash) {
  for (size_t n = 0; n <= 26; ++n) {
    std::string key;
    for (size_t k = 0; k < n; ++k) key.push_back(static_cast<char>('0' + k));
    const size_t hash = TextHash{}(key);
    EXPECT_EQ(TextHash{}(std::string(key)), hash) << n;
    for (size_t at = 0; at < n; ++at) {
      std::string other = key;
      other[at] ^= 0x40;
      EXPECT_NE(TextHash{}(other), hash) << n << " " << at;
    }
    EXPECT_NE(TextHash{}(key + '\0'), hash) << n;  // a longer key with a zero byte
  }
}

// Keys of many lengths, some prefixes of others, added in random order with
// repeats: each search answers what a scan for the first record bearing the
// key answers.
TEST(FirstRecordIndexTest, AnswersEqualAScanForTheFirstRecordOfTheKey) {
  SmallRandom random{11};
  std::vector<std::string> records = {""};  // record 0 bears no key
  FirstRecordIndex index;
  auto key = [&] {
    std::string text = "1:2/3.4@fidonet-zone";
    return text.substr(0, random(static_cast<uint32_t>(text.size()) + 1)) +
           std::string(random(3), static_cast<char>('a' + random(3)));
  };
  for (RecordIndex k = 1; k <= 400; ++k) {
    records.push_back(key());
    index.Add(records.back(), k);
  }
  for (int query = 0; query < 2000; ++query) {
    const std::string q = query % 2 ? key() : records[random(400) + 1];
    std::optional<RecordIndex> scan;
    for (size_t k = 1; k < records.size() && !scan; ++k) {
      if (records[k] == q) scan = static_cast<RecordIndex>(k);
    }
    ASSERT_EQ(index.Find(q), scan) << q;
  }
}

}  // namespace
}  // namespace hubtally
