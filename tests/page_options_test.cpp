/*
 * Checks how pageOptions turns the key and value pairs of the page's address into a PageStart. On
 * an ordinary page a wrong value becomes a notice and its option keeps the default, while on a
 * driven page it becomes a refusal. addressNotice builds the sentence that quotes a value, so its
 * cutting and escaping are tested directly.
 */
#include "app/page_options.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using Query = std::vector<std::pair<std::string, std::string>>;

// A learner's wrong value gets its sentence and is left out; the other values still count.
TEST(PageOptions, AWrongValueIsLeftOutWithASentence) {
  struct Case {
    Query query;
    std::string notice;
  };
  // Each case has one wrong pair and the exact sentence it must give. "0" and "-1" lie one below
  // their ranges, and "FILL" shows that case matters. An empty value is wrong for ad-delay, though
  // driver and classroom accept it.
  const Case cases[] = {
      {{{"fps", "abc"}},
       "The address's fps value \"abc\" is not a whole number from 1 to 1000; the app starts at "
       "its usual rate."},
      {{{"fps", "0"}},
       "The address's fps value \"0\" is not a whole number from 1 to 1000; the app starts at its "
       "usual rate."},
      {{{"seed", "-1"}},
       "The address's seed value \"-1\" is not a whole number from 0 to 4294967295; the app "
       "starts with a seed of its own."},
      {{{"ads", "FILL"}},
       "The address's ads value \"FILL\" is not fill, fail or silent; the app starts with its "
       "usual advertisements."},
      {{{"ad-delay", ""}},
       "The address's ad-delay value \"\" is not a number of seconds from 0 to 3600; the app "
       "starts with its usual delay of 1 second."},
      {{{"driver", "yes please"}},
       "The address's driver value \"yes please\" is not empty, 1 or 0; the app runs on its own, "
       "without the driver."},
      {{{"classroom", "on"}},
       "The address's classroom value \"on\" is not empty, 1 or 0; the app starts with its "
       "classroom mode as it was left."},
  };
  for (const Case& c : cases) {
    Query query = c.query;
    // The good pair follows the wrong one, so the scene arrives only if reading goes on after a
    // wrong value.
    query.emplace_back("scene", "Syringe Selected");
    PageStart start = pageOptions(query);
    // The message dereferences the refusal, which is sound because it is evaluated only when the
    // expectation fails, that is, when there is a refusal.
    EXPECT_FALSE(start.refusal) << *start.refusal;
    EXPECT_FALSE(start.driven);
    // The whole list is compared, so the good scene pair must add no notice of its own.
    EXPECT_EQ(start.notices, std::vector<std::string>{c.notice});
    EXPECT_EQ(start.options.fps, 60);
    EXPECT_FALSE(start.options.seed);
    EXPECT_EQ(start.options.ads, "fill");
    EXPECT_EQ(start.options.adDelay, 1);
    EXPECT_EQ(start.options.scene, "Syringe Selected");
    EXPECT_FALSE(start.options.classroom);
  }
}

TEST(PageOptions, GoodValuesAndTheDriverAreTaken) {
  PageStart start =
      pageOptions({{"ads", "silent"}, {"seed", "5"}, {"fps", "30"}, {"ad-delay", "2.5"}});
  EXPECT_TRUE(start.notices.empty());
  EXPECT_FALSE(start.driven);
  EXPECT_EQ(start.options.ads, "silent");
  EXPECT_EQ(start.options.seed, 5u);
  EXPECT_EQ(start.options.fps, 30);
  EXPECT_EQ(start.options.adDelay, 2.5f);

  // A key given without a value counts as switched on.
  for (const char* value : {"", "1", "true"}) EXPECT_TRUE(pageOptions({{"driver", value}}).driven);
  for (const char* value : {"0", "false"}) {
    PageStart off = pageOptions({{"driver", value}});
    EXPECT_FALSE(off.driven) << value;
    EXPECT_TRUE(off.notices.empty()) << value;
  }
  // A school's shortcut: `?classroom` as the command line's --classroom.
  for (const char* value : {"", "1", "true"})
    EXPECT_TRUE(pageOptions({{"classroom", value}}).options.classroom) << value;
  EXPECT_FALSE(pageOptions({{"classroom", "0"}}).options.classroom);
}

// A test drives the page: it refuses what the command line refuses, with the usage.
TEST(PageOptions, ADrivenPageRefusesAWrongValue) {
  // The wrong value comes before the driver key, so the choice between notice and refusal cannot
  // depend on the order of the pairs.
  PageStart start = pageOptions({{"fps", "abc"}, {"driver", ""}});
  EXPECT_TRUE(start.driven);
  ASSERT_TRUE(start.refusal);
  EXPECT_NE(start.refusal->find("--fps takes a whole number from 1 to 1000, not abc"),
            std::string::npos)
      << *start.refusal;
}

// A value of 100000 characters, or one with control characters, shows as the command line
// shows it: escaped, and cut after 80 characters.
TEST(PageOptions, LongAndControlValuesAreCutAndEscaped) {
  std::string notice = addressNotice("seed", std::string(100000, '7'));
  // The sentence itself takes 110 bytes, the 80 digits and the three-byte ellipsis 83 more: 193 in
  // all.
  EXPECT_LT(notice.size(), 200u);
  EXPECT_NE(notice.find("\"" + std::string(80, '7') + "…\""), std::string::npos) << notice;
  EXPECT_NE(addressNotice("ads", "a\x1b[2Jb").find("a\\x1b[2Jb"), std::string::npos);
}
