/*
 * Checks the two domain lookups against small sets of configured addresses, with tables that cover
 * repeated matches, no match and no configured address.
 */
#include "control/netaddr.h"

#include <gtest/gtest.h>

#include "control/config.h"

namespace hubtally {
namespace {

// ParseNetAddress also makes address_text and zone_text, the forms the lookups compare; records
// with the numbers alone would not match.
void RunWithAddresses(std::initializer_list<const char*> values, hubtally::Run& run) {
  for (const char* v : values) run.NETADDRESS.push_back(ParseNetAddress(v));
}

TEST(NetAddrTest, FindDomainSetsTheLastMatchAndKeepsTheOldValueOtherwise) {
  hubtally::Run run;
  RunWithAddresses({"1:234/5@fidonet", "21:1/100@anynet", "21:1/100@later"}, run);
  struct Step {
    const char* address;
    const char* domain_after;
  } steps[] = {
      {"21:1/100", "later"},    {"21:1/101", "later"}, {"1:234/5", "fidonet"},
      {"1:234/5.1", "fidonet"}, {"", "fidonet"},
  };
  // The steps share one run, so their order counts: 21:1/101 matches nothing and keeps "later"
  // from the step before. 1:234/5.1 differs as text from 1:234/5 and likewise changes nothing.
  for (const auto& s : steps) {
    EXPECT_EQ(FINDDOMAIN(run, s.address), s.domain_after) << s.address;
  }
  hubtally::Run none;
  none.TEMPDOMAIN = "kept";
  EXPECT_EQ(FINDDOMAIN(none, "1:234/5"), "kept");
}

TEST(NetAddrTest, FindDomainZoneTable) {
  hubtally::Run run;
  RunWithAddresses(
      {"1:234/5@fidonet", "21:1/100@anynet", "3:712/848@othernet", "46:1/1@first", "46:2/2@second"},
      run);
  struct Case {
    const char* address;
    const char* start;
    const char* result;
  } cases[] = {
      {"21:3/7", "", "anynet"},     {"2:5020/1", "", "fidonet"},
      {"3:712/848", "", "fidonet"}, {"99:1/1", "cur", "cur"},
      {"46:9/9", "", "second"},     {"1:234/5.1", "", "fidonet"},
      {"1", "", "fidonet"},         {"", "x", "x"},
  };
  for (const auto& c : cases) {
    // Each case begins with its own value, so a zone without a match, such as 99, shows that value
    // unchanged.
    std::string current = c.start;
    EXPECT_EQ(FINDDOMAINZONE(run, c.address, current), c.result) << c.address;
    EXPECT_EQ(current, c.result);
  }
  hubtally::Run none;
  std::string current = "as is";
  // Zone 1 does not become fidonet here, because the assignment sits inside the loop over the
  // addresses and there are none.
  EXPECT_EQ(FINDDOMAINZONE(none, "1:1/1", current), "as is");
}

}  // namespace
}  // namespace hubtally
