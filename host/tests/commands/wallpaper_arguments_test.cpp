#include "commands/wallpaper_arguments.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <string>

#include "commands/command_table.hpp"

namespace korva::commands {
using toolbox::Result;

namespace {

std::string listed(const std::vector<std::uint8_t>& bytes) {
  std::string text = "[";
  for (std::size_t i = 0; i < bytes.size(); ++i) text += (i ? "," : "") + std::to_string(bytes[i]);
  return text + "]";
}

std::string described(const Result<WallpaperArguments>& result) {
  if (!result.ok()) return "error: " + result.error();
  const WallpaperArguments& arguments = result.value();
  std::string text = "bytes " + listed(arguments.bytes) + " filename " + arguments.filename;
  if (arguments.dark)
    text += " dark " + listed(arguments.dark->bytes) + " " + arguments.dark->filename;
  return text;
}

// The pictures that the command's row takes.
Pictures pictures_of(std::string_view command) { return find_command(command)->pictures.value(); }

std::string decoded(std::string json, std::string_view command = "save_wallpaper") {
  return described(decode_wallpaper_arguments(json, command, pictures_of(command)));
}

struct DecodeCase {
  const char* label;
  std::string json;
  std::string expected;
};

void PrintTo(const DecodeCase& test_case, std::ostream* out) { *out << test_case.label; }

class DecodeArguments : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeArguments, GivesTheValuesOrTheBridgeText) {
  EXPECT_EQ(decoded(GetParam().json), GetParam().expected);
}

const std::string kBytesError = "error: invalid args `bytes` for command `save_wallpaper`: ";
const std::string kFilenameError = "error: invalid args `filename` for command `save_wallpaper`: ";

INSTANTIATE_TEST_SUITE_P(
    Accepted, DecodeArguments,
    ::testing::Values(
        DecodeCase{"plain", R"({"bytes":[137,80,78,71],"filename":"korva-iphone.png"})",
                   "bytes [137,80,78,71] filename korva-iphone.png"},
        DecodeCase{"bounds", R"({"bytes":[0,255],"filename":"a"})", "bytes [0,255] filename a"},
        DecodeCase{"empty_array", R"({"bytes":[],"filename":"a"})", "bytes [] filename a"},
        DecodeCase{"filename_first_and_spaced",
                   " {\n \"filename\" : \"a\" ,\t\"bytes\" : [ 1 , 2 ] } ",
                   "bytes [1,2] filename a"},
        DecodeCase{"extra_keys_ignored",
                   R"({"x":[1,{"bytes":9}],"bytes":[7],"y":null,"filename":"a"})",
                   "bytes [7] filename a"},
        DecodeCase{"first_of_repeated_keys", R"({"bytes":[1],"filename":"a","bytes":[2]})",
                   "bytes [1] filename a"},
        DecodeCase{"escaped_filename", R"({"bytes":[],"filename":"jos\u00e9 \"1\".png"})",
                   "bytes [] filename jos\xC3\xA9 \"1\".png"}),
    [](const ::testing::TestParamInfo<DecodeCase>& param_info) {
      return std::string(param_info.param.label);
    });

INSTANTIATE_TEST_SUITE_P(
    Refused, DecodeArguments,
    ::testing::Values(
        // The bridge's exact text for a missing key.
        DecodeCase{"empty_object", "{}",
                   kBytesError + "command save_wallpaper missing required key bytes"},
        DecodeCase{"bytes_missing", R"({"filename":"a.png"})",
                   kBytesError + "command save_wallpaper missing required key bytes"},
        DecodeCase{"filename_missing", R"({"bytes":[1]})",
                   kFilenameError + "command save_wallpaper missing required key filename"},
        // Not an object at all, including a raw body instead of JSON.
        DecodeCase{"array_body", "[1,2]",
                   kBytesError + "the arguments are not a JSON object: found an array"},
        DecodeCase{"string_body", R"("x")",
                   kBytesError + "the arguments are not a JSON object: found the string \"x\""},
        DecodeCase{"number_body", "12",
                   kBytesError + "the arguments are not a JSON object: found the number 12"},
        DecodeCase{
            "raw_png_body", std::string("\x89PNG\r\n\x1a\n\0\0", 10),
            kBytesError + "the arguments are not a JSON object: The input is not valid UTF-8"},
        DecodeCase{"empty_body", "",
                   kBytesError + "the arguments are not a JSON object: Empty: no JSON found"},
        // `bytes` of the wrong kind.
        DecodeCase{"bytes_string", R"({"bytes":"iVBOR","filename":"a"})",
                   kBytesError + "expected an array of byte values, found the string \"iVBOR\""},
        DecodeCase{"bytes_object", R"({"bytes":{"0":1},"filename":"a"})",
                   kBytesError + "expected an array of byte values, found an object"},
        DecodeCase{"bytes_null", R"({"bytes":null,"filename":"a"})",
                   kBytesError + "expected an array of byte values, found null"},
        // Elements that are not integers from 0 to 255.
        DecodeCase{
            "element_256", R"({"bytes":[1,2,256],"filename":"a"})",
            kBytesError + "expected an integer from 0 to 255 at element 2, found the number 256"},
        DecodeCase{
            "element_negative", R"({"bytes":[-1],"filename":"a"})",
            kBytesError + "expected an integer from 0 to 255 at element 0, found the number -1"},
        DecodeCase{
            "element_fraction", R"({"bytes":[0,1.5],"filename":"a"})",
            kBytesError + "expected an integer from 0 to 255 at element 1, found the number 1.5"},
        DecodeCase{
            "element_exponent", R"({"bytes":[1e2],"filename":"a"})",
            kBytesError + "expected an integer from 0 to 255 at element 0, found the number 1e2"},
        DecodeCase{"element_string", R"({"bytes":["12"],"filename":"a"})",
                   kBytesError +
                       "expected an integer from 0 to 255 at element 0, found the string \"12\""},
        DecodeCase{"element_huge", R"({"bytes":[123456789012345678901234567890],"filename":"a"})",
                   kBytesError + "expected an integer from 0 to 255 at element 0, found the number "
                                 "123456789012345678901234567890"},
        DecodeCase{"element_array", R"({"bytes":[[1]],"filename":"a"})",
                   kBytesError + "expected an integer from 0 to 255 at element 0, found an array"},
        DecodeCase{"element_true", R"({"bytes":[true],"filename":"a"})",
                   kBytesError + "expected an integer from 0 to 255 at element 0, found true"},
        // Both wrong: `bytes` is named, `filename` is not looked at.
        DecodeCase{
            "both_wrong", R"({"bytes":[256],"filename":5})",
            kBytesError + "expected an integer from 0 to 255 at element 0, found the number 256"},
        DecodeCase{"filename_number", R"({"bytes":[1],"filename":5})",
                   kFilenameError + "expected a string, found the number 5"},
        DecodeCase{"filename_array", R"({"bytes":[1],"filename":["a"]})",
                   kFilenameError + "expected a string, found an array"},
        DecodeCase{"long_value_shortened",
                   R"({"bytes":")" + std::string(100, 'x') + R"(","filename":"a"})",
                   kBytesError + "expected an array of byte values, found the string \"" +
                       std::string(59, 'x') + "…"}),
    [](const ::testing::TestParamInfo<DecodeCase>& param_info) {
      return std::string(param_info.param.label);
    });

TEST(DecodeArguments, MalformedTextIsRefusedNamingBytes) {
  for (const std::string& json : std::vector<std::string>{
           R"({"bytes":[1,2)", R"({"bytes":[1 2],"filename":"a"})",
           R"({"bytes":[1,,2],"filename":"a"})", R"({"bytes":[1,],"filename":"a"})"}) {
    EXPECT_EQ(decoded(json).rfind(kBytesError, 0), 0u) << json << " → " << decoded(json);
  }
}

TEST(DecodeArguments, NamesTheCommandItDecodesFor) {
  EXPECT_EQ(decoded("{}", "set_wallpaper"),
            "error: invalid args `bytes` for command `set_wallpaper`: command set_wallpaper "
            "missing required key bytes");
}

TEST(DecodeArguments, LeavesTheTextAsItWas) {
  const std::string original = R"({"bytes":[1,2,3],"filename":"a.png"})";
  std::string json = original;
  ASSERT_TRUE(decode_wallpaper_arguments(json, "set_wallpaper", Pictures::light_and_dark).ok());
  EXPECT_EQ(json, original);
}

// The windowed decoder must agree with the whole-text decoder on every text,
// also where a window boundary falls (values, errors and their texts).
std::string array_text(const std::vector<int>& values, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) text += separator;
    text += std::to_string(values[i]);
  }
  return text;
}

TEST(DecodeArguments, WindowedAndWholeDecodingAgree) {
  std::mt19937 random(7);
  std::vector<int> values(300);
  for (int& value : values) value = static_cast<int>(random() % 256);
  const std::string body = array_text(values, ",");
  const std::string spaced = array_text(values, " ,\n ");

  std::vector<std::string> texts = {
      R"({"bytes":[)" + body + R"(],"filename":"korva-desktop.png"})",
      R"({"filename":"first.png","bytes":[)" + body + "]}",
      " { \"bytes\" : [ " + spaced + " ] , \"filename\" : \"a\" } ",
      R"({"x":"a,b,c","bytes":[)" + body + R"(],"filename":"a","bytes":[1]})",
      R"({"bytes":[)" + body + R"(]})",
      R"({"bytes":[)" + body + R"(],"filename":7})",
      R"({"bytes":[)" + body + R"(,],"filename":"a"})",
      R"({"bytes":[)" + body + R"(,,1],"filename":"a"})",
      R"({"bytes":[)" + body + R"(],"filename":"a")",
      R"({"bytes":[)" + body + R"(],"filename":"a"} trailing)",
      R"({"bytes":[)" + body +
          R"(],"filename":"a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z"})",
      R"({"bytes":[],"filename":")" + body + R"("})",
  };
  // One fault placed at the start, the middle and the end of the array.
  for (const std::string& fault : std::vector<std::string>{
           "256", "-1", "1.5", "\"12\"", "[1]", "{\"a\":\"],\"}", "\"a,b\"", "1 2", "01"}) {
    for (const std::size_t at : {std::size_t{0}, body.size() / 2, body.size()}) {
      const std::size_t comma = body.find(',', at);
      std::string faulty = body;
      if (comma == std::string::npos) {
        faulty += "," + fault;
      } else {
        faulty.insert(comma + 1, fault + ",");
      }
      texts.push_back(R"({"bytes":[)" + faulty + R"(],"filename":"a"})");
    }
  }

  for (const std::string& text : texts) {
    std::string whole_text = text;
    const auto whole =
        decode_wallpaper_arguments_whole(whole_text, "set_wallpaper", Pictures::light_and_dark);
    for (const std::size_t window : std::array<std::size_t, 6>{16, 17, 31, 64, 100, 1000}) {
      std::string windowed_text = text;
      const auto windowed = decode_wallpaper_arguments(windowed_text, "set_wallpaper",
                                                       Pictures::light_and_dark, window);
      ASSERT_EQ(windowed.ok(), whole.ok()) << "window " << window << ": " << text;
      if (whole.ok()) {
        EXPECT_EQ(windowed.value().bytes, whole.value().bytes)
            << "window " << window << ": " << text;
        EXPECT_EQ(windowed.value().filename, whole.value().filename);
      } else {
        EXPECT_EQ(windowed.error(), whole.error()) << "window " << window;
      }
    }
  }
}

TEST(DecodeArguments, DecodesALargeArrayExactly) {
  std::mt19937 random(11);
  std::vector<std::uint8_t> bytes(3'000'000);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  std::string json = R"({"bytes":[)";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) json += ',';
    json += std::to_string(bytes[i]);
  }
  json += R"(],"filename":"korva-desktop.png"})";
  auto result = decode_wallpaper_arguments(json, "save_wallpaper", Pictures::one);
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_TRUE(result.value().bytes == bytes);
  EXPECT_EQ(result.value().filename, "korva-desktop.png");
}

// set_wallpaper's picture for the dark style: optional, both keys or neither,
// refused like the first picture and after it.
TEST(DecodeArguments, TheDarkPictureOfSetWallpaper) {
  const std::string kSet = "error: invalid args `";
  const std::string kFor = "` for command `set_wallpaper`: ";
  const std::pair<std::string, std::string> cases[] = {
      {R"({"bytes":[1],"filename":"a.png","darkBytes":[2,3],"darkFilename":"a-d.png"})",
       "bytes [1] filename a.png dark [2,3] a-d.png"},
      {R"({"darkFilename":"a-d.png","darkBytes":[],"filename":"a.png","bytes":[1]})",
       "bytes [1] filename a.png dark [] a-d.png"},
      {R"({"bytes":[1],"filename":"a.png"})", "bytes [1] filename a.png"},
      {R"({"bytes":[1],"filename":"a.png","darkFilename":"a-d.png"})",
       kSet + "darkBytes" + kFor + "command set_wallpaper missing required key darkBytes"},
      {R"({"bytes":[1],"filename":"a.png","darkBytes":[2]})",
       kSet + "darkFilename" + kFor + "command set_wallpaper missing required key darkFilename"},
      {R"({"bytes":[1],"filename":"a.png","darkBytes":[2,256],"darkFilename":"a-d.png"})",
       kSet + "darkBytes" + kFor +
           "expected an integer from 0 to 255 at element 1, found the number 256"},
      {R"({"bytes":[1],"filename":"a.png","darkBytes":"iVBOR","darkFilename":"a-d.png"})",
       kSet + "darkBytes" + kFor + "expected an array of byte values, found the string \"iVBOR\""},
      {R"({"bytes":[1],"filename":"a.png","darkBytes":[2],"darkFilename":null})",
       kSet + "darkFilename" + kFor + "expected a string, found null"},
      // The first picture's faults come first.
      {R"({"bytes":[256],"filename":"a.png","darkBytes":[256]})",
       kSet + "bytes" + kFor +
           "expected an integer from 0 to 255 at element 0, found the number 256"},
      {R"({"bytes":[1],"filename":5,"darkBytes":[256]})",
       kSet + "filename" + kFor + "expected a string, found the number 5"},
  };
  for (const auto& [json, expected] : cases)
    EXPECT_EQ(decoded(json, "set_wallpaper"), expected) << json;
  // save_wallpaper ignores these keys like any other.
  EXPECT_EQ(decoded(R"({"bytes":[1],"filename":"a.png","darkBytes":[256],"darkFilename":7})"),
            "bytes [1] filename a.png");
}

// The files of pictures handed over as pixels stand for their keys: the same
// values and the same errors as the plain text carrying their bytes.
TEST(DecodeCall, PicturesHandedOverStandForTheirKeys) {
  const std::map<std::string, std::vector<std::uint8_t>, std::less<>> files = {
      {"a", {137, 80}}, {"b", {1}}, {"c", {2}}, {"d", {2, 3}}, {"e", {}}};
  const struct {
    std::string command;
    std::string args;   // naming pictures
    std::string plain;  // the same call with their bytes
    std::vector<std::string> taken;
  } cases[] = {
      {"save_wallpaper",
       R"({"picture":"a","filename":"a.png"})",
       R"({"bytes":[137,80],"filename":"a.png"})",
       {"a"}},
      {"save_wallpaper", R"({"picture":"e"})", R"({"bytes":[]})", {"e"}},
      {"save_wallpaper", R"({"picture":"b","filename":2})", R"({"bytes":[1],"filename":2})", {"b"}},
      // save_wallpaper takes no dark picture, as it ignores darkBytes.
      {"save_wallpaper",
       R"({"darkPicture":"c","picture":"b","filename":"a.png"})",
       R"({"bytes":[1],"filename":"a.png"})",
       {"b"}},
      {"set_wallpaper",
       R"({"picture":"b","filename":"a.png","darkPicture":"d","darkFilename":"b.png"})",
       R"({"bytes":[1],"filename":"a.png","darkBytes":[2,3],"darkFilename":"b.png"})",
       {"b", "d"}},
      {"set_wallpaper",
       R"({"picture":"b","darkPicture":"c","filename":"a.png"})",
       R"({"bytes":[1],"filename":"a.png","darkBytes":[2]})",
       {"b", "c"}},
      {"set_wallpaper",
       R"({"picture":"b","filename":"a.png","darkBytes":[256],"darkFilename":"b.png"})",
       R"({"bytes":[1],"filename":"a.png","darkBytes":[256],"darkFilename":"b.png"})",
       {"b"}},
      {"set_wallpaper",
       R"({"bytes":"x","filename":"a.png","darkPicture":"c","darkFilename":"b.png"})",
       R"({"bytes":"x","filename":"a.png","darkBytes":[2],"darkFilename":"b.png"})",
       {"c"}},
      {"set_wallpaper",
       R"({"other":"b","bytes":[1],"filename":"a.png"})",
       R"({"other":"b","bytes":[1],"filename":"a.png"})",
       {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> taken;
    const PictureTaker take = [&](std::string_view name) -> Result<std::vector<std::uint8_t>> {
      taken.emplace_back(name);
      return files.find(name)->second;
    };
    bridge::Invocation call{c.command, c.args};
    std::string plain = c.plain;
    EXPECT_EQ(described(decode_wallpaper_call(call, pictures_of(c.command), take)),
              described(decode_wallpaper_arguments(plain, c.command, pictures_of(c.command))))
        << c.args;
    EXPECT_EQ(taken, c.taken) << c.args;
  }
}

// A picture that cannot be had fails the call, before its other arguments
// are judged; a name that is not a string is the argument's own fault.
TEST(DecodeCall, RefusesAPictureItCannotHave) {
  const PictureTaker missing = [](std::string_view name) -> Result<std::vector<std::uint8_t>> {
    return toolbox::Failure{"no picture " + std::string(name)};
  };
  const struct {
    std::string args;
    PictureTaker take;
    std::string answer;
  } cases[] = {
      {R"({"picture":"a","filename":"../a.png"})", missing, "error: no picture a"},
      {R"({"picture":"a","filename":7})", missing, "error: no picture a"},
      {R"({"picture":"a","filename":"a.png","darkPicture":"b","darkFilename":"b.png"})", missing,
       "error: no picture a"},
      {R"({"picture":"a"})", nullptr, "error: a imagem não pode ser recebida aqui"},
      {R"({"picture":7,"filename":"a.png"})", missing,
       "error: invalid args `picture` for command `set_wallpaper`: expected a string, found the "
       "number 7"},
      {R"({"bytes":[1],"filename":"a.png","darkPicture":null})", missing,
       "error: invalid args `darkPicture` for command `set_wallpaper`: expected a string, found "
       "null"},
  };
  for (const auto& c : cases) {
    bridge::Invocation call{"set_wallpaper", c.args};
    EXPECT_EQ(described(decode_wallpaper_call(call, Pictures::light_and_dark, c.take)), c.answer)
        << c.args;
  }
}

}  // namespace
}  // namespace korva::commands
