// Shows the file named by the first argument in the session's file manager,
// falling back to opening the folder named by the second, as show_download
// does; exits 1 with the error text when neither works. For tests against a
// private session bus.
#include <cstdio>

#include "desktop/file_manager.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FILE FOLDER\n", argv[0]);
    return 2;
  }
  const auto outcome = korva::desktop::show_in_file_manager(argv[1], argv[2]);
  if (!outcome.shown) {
    std::fprintf(stderr, "%s\n", outcome.error.c_str());
    return 1;
  }
  return 0;
}
