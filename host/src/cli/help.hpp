// The texts of --help and --version (in the user's language, like every text a
// person reads).
#pragma once

#include <string>
#include <string_view>

namespace korva::cli {

std::string version_text();
std::string main_help();
// The help of one subcommand ("render", "apply", "daily", "list", "monitors",
// "favourites", "history").
std::string subcommand_help(std::string_view subcommand);

}  // namespace korva::cli
