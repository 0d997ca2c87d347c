// Helpers of the commands tests: scratch folders, files, and running a piece of
// a test in a forked child so it may change the environment, umask or limits.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "commands/result.hpp"
#include "support/temp_folder.hpp"

namespace korva::commands::testing {

// A fresh folder under /tmp, removed with everything in it at the end.
using ScratchFolder = korva::testing::TempFolder;

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content);
// A shell script (#!/bin/sh) with mode 0755.
void write_script(const std::string& path, const std::string& body);
void make_folder(const std::string& path);
bool exists(const std::string& path);
mode_t permission_bits(const std::string& path);
// Names in a folder, sorted, without "." and "..".
std::vector<std::string> folder_entries(const std::string& path);

// Runs `body` in a forked child and returns the text it returned. The child
// ends with _exit, so nothing it changes (environment, umask, limits, signal
// dispositions) reaches the test process. A child that dies gives a text saying so.
std::string in_child(const std::function<std::string()>& body);

// Runs `arguments[0]` (through PATH) with the rest as its arguments and returns
// its standard output; for preparing and reading test data with real tools.
std::string capture_output(const std::vector<std::string>& arguments);

// "ok: <value>" or "error: <text>".
std::string outcome(const Result<std::string>& result);

// Sets or (value == nullptr) removes an environment variable; for use in a child.
void set_env(const char* name, const char* value);

}  // namespace korva::commands::testing
