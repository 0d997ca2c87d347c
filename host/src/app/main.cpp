/*
 * Passes the process arguments to main_entry and returns its status.
 */
#include "app/command_line.hpp"

int main(int argc, char** argv) { return korva::app::main_entry(argc, argv); }
