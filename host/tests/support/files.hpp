// Files and folders for tests: reading and writing whole files, scripts,
// folder listings, and running real tools to prepare or read test data.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korva::testing {

// The whole content; empty when the file cannot be read.
std::string read_file(const std::string& path);

// Writes `content` as the whole file (created or truncated), then gives it
// `mode` when one is named. Throws when the file cannot be written.
void write_file(const std::string& path, std::string_view content,
                std::optional<mode_t> mode = std::nullopt);

// Replaces a file the way the commands write one: a new file renamed over it.
void replace_file(const std::string& path, std::string_view content);

// A shell script (#!/bin/sh) with mode 0755.
void write_script(const std::string& path, const std::string& body);

void make_folder(const std::string& path);

// Whether anything (a link too, not followed) has this name.
bool exists(const std::string& path);

mode_t permission_bits(const std::string& path);

// Names in a folder, sorted, without "." and "..".
std::vector<std::string> folder_entries(const std::string& path);

// Text in single quotes for a shell script.
std::string shell_quote(std::string_view text);

// Runs `arguments[0]` (through PATH) with the rest as its arguments and returns
// its standard output; throws when it does not exit with 0.
std::string capture_output(const std::vector<std::string>& arguments);

}  // namespace korva::testing
