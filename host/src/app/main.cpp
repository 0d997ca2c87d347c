#include "app/run.hpp"

int main() { return korva::app::run(); }
