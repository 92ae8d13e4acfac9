// The few calls into the terminfo library, kept apart: its header declares
// a `struct term` that clashes with the front end's namespace.
#pragma once

#include <string>

namespace tinfo {

// Loads the database entry of `type` (nullptr: $TERM); false when unknown.
bool load(const char* type);
// Capabilities of the loaded entry; empty, false or -1 when absent.
std::string string_cap(const char* name);
bool flag(const char* name);
int number(const char* name);
// Drops the loaded entry.
void unload();
// A parameterised string with one or two parameters; needs no loaded entry.
std::string expand(const std::string& cap, int a, int b, int count);

}  // namespace tinfo
