// The generated table against the files it was made from: every listed file is
// present once under its key, serving it gives back its exact bytes, and no
// file of the folder is left out (a page's module missing from the table
// leaves the page dead in the application, however well it runs in a browser).
//
// Built twice: with the real table from dist/ and with a table generated from
// a small fixture folder (so the generator is checked whatever dist/ holds).
// KORVA_SOURCE_DIR and KORVA_SOURCE_FILES (comma-separated) name the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/asset_service.hpp"

namespace korva::assets {
namespace {

std::vector<std::string> source_files() {
  std::vector<std::string> files;
  std::istringstream list(KORVA_SOURCE_FILES);
  for (std::string file; std::getline(list, file, ',');) files.push_back(file);
  return files;
}

std::string read_source(const std::string& relative) {
  const std::string path = std::string(KORVA_SOURCE_DIR) + "/" + relative;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

std::string expected_type(const std::string& file) {
  if (file.ends_with(".js")) return "text/javascript";
  if (file.ends_with(".css")) return "text/css";
  return "text/html";
}

TEST(EmbeddedTable, HoldsEachFileOnceInKeyOrder) {
  const AssetTable table = embedded_assets();
  std::vector<std::string> keys;
  for (const Asset& a : table) keys.emplace_back(a.key);
  std::vector<std::string> expected;
  for (const std::string& f : source_files()) expected.push_back("/" + f);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(keys, expected);
  EXPECT_TRUE(std::adjacent_find(keys.begin(), keys.end(), std::greater_equal<>()) == keys.end());
}

TEST(EmbeddedTable, LeavesNoFileOfTheFolderOut) {
  std::vector<std::string> listed = source_files();
  std::vector<std::string> present;
  const std::filesystem::path root(KORVA_SOURCE_DIR);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file())
      present.push_back(entry.path().lexically_relative(root).generic_string());
  }
  std::sort(listed.begin(), listed.end());
  std::sort(present.begin(), present.end());
  EXPECT_EQ(present, listed);
}

TEST(EmbeddedTable, ServesEveryFileByteForByte) {
  for (const std::string& file : source_files()) {
    SCOPED_TRACE(file);
    const std::string plain = read_source(file);
    const Response r = serve(embedded_assets(), std::string(kOrigin) + "/" + file);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body.size(), plain.size());
    EXPECT_TRUE(r.body == plain);
    EXPECT_EQ(r.content_type, expected_type(file));
  }
}

TEST(EmbeddedTable, StoresCompressedBytes) {
  for (const Asset& a : embedded_assets()) {
    SCOPED_TRACE(std::string(a.key));
    const std::string plain = read_source(std::string(a.key.substr(1)));
    // Brotli at its best quality shrinks any text page file of some size.
    if (plain.size() > 256) {
      EXPECT_LT(a.brotli.size(), plain.size());
    }
  }
}

}  // namespace
}  // namespace korva::assets
