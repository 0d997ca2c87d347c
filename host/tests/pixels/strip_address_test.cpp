#include "pixels/strip_address.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korva::pixels {
namespace {

TEST(StripAddress, ReadsTheAddressesThePagesWrite) {
  struct Case {
    const char* uri;
    std::optional<StripAddress> expected;
  };
  const std::string o = "korva://localhost";
  for (const Case& c : {
           Case{"/.pixels/1b4e28ba-2fa1-11d2-883f-0016d3cca427/3840x2160/0",
                StripAddress{"1b4e28ba-2fa1-11d2-883f-0016d3cca427", 3840, 2160, 0}},
           Case{"/.pixels/a/1x1/0", StripAddress{"a", 1, 1, 0}},
           Case{"/.pixels/job_2/7680x4320/4319", StripAddress{"job_2", 7680, 4320, 4319}},
           Case{"/.pixels/p/32767x1012/3", StripAddress{"p", 32767, 1012, 3}},
           Case{"/.pixels/p/7680x4320x3/0", StripAddress{"p", 7680, 4320, 0, true}},
           Case{"/.pixels/p/7680x4320x4/0", std::nullopt},  // four channels are said by nothing
           Case{"/.pixels/p/10x10x2/0", std::nullopt},
           Case{"/.pixels/p/10x10x/0", std::nullopt},
           Case{"/.pixels/p/10x10x33/0", std::nullopt},
           Case{"/.pixels/p/1x1/1", std::nullopt},           // past the last row
           Case{"/.pixels/p/0x10/0", std::nullopt},          // no width
           Case{"/.pixels/p/32768x1/0", std::nullopt},       // wider than a canvas
           Case{"/.pixels/p/7681x4320/0", std::nullopt},     // more pixels than the pages paint
           Case{"/.pixels/p/4294967297x1/0", std::nullopt},  // past 32 bits
           Case{"/.pixels/p/10x10/01", std::nullopt},        // leading zero
           Case{"/.pixels/p/10x10/+1", std::nullopt},
           Case{"/.pixels/p/10x10/1?x=1", std::nullopt},
           Case{"/.pixels/p/10x10/1/", std::nullopt},
           Case{"/.pixels/p/10x10", std::nullopt},
           Case{"/.pixels/p/10/10/1", std::nullopt},
           Case{"/.pixels//10x10/1", std::nullopt},
           Case{"/.pixels/a.b/10x10/1", std::nullopt},  // not a name character
           Case{"/.pixels/%2e%2e/10x10/1", std::nullopt},
           Case{"/.painted/0", std::nullopt},
       }) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(strip_address(o + c.uri), c.expected);
  }
  const std::string long_name(kMaxPictureName, 'n');
  EXPECT_TRUE(strip_address(o + "/.pixels/" + long_name + "/1x1/0"));
  EXPECT_FALSE(strip_address(o + "/.pixels/" + long_name + "n/1x1/0"));
  EXPECT_FALSE(strip_address(o + std::string("/.pixels/p/3x34/0\0", 18)));  // a NUL after the row
  EXPECT_FALSE(strip_address("korva://elsewhere/.pixels/a/1x1/0"));
  EXPECT_FALSE(strip_address("https://localhost/.pixels/a/1x1/0"));
}

TEST(StripAddress, WritesWhatItReads) {
  const StripAddress address{"render-3", 1290, 2796, 812};
  EXPECT_EQ(strip_path(address), "/.pixels/render-3/1290x2796/812");
  EXPECT_EQ(strip_address("korva://localhost" + strip_path(address)), address);
  const StripAddress opaque{"o", 3, 2, 1, true};
  EXPECT_EQ(strip_path(opaque), "/.pixels/o/3x2x3/1");
  EXPECT_EQ(strip_address("korva://localhost" + strip_path(opaque)), opaque);
}

}  // namespace
}  // namespace korva::pixels
