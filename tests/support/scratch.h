// Makes the tests' scratch folders, each under its process's own parent
// folder $TMPDIR/npXXXXXX (TMPDIR, else /tmp). The process (forked children
// too) holds a lock on its parent for life and removes it on exit; making a
// parent sweeps those of dead processes. A locked parent is never removed,
// so any number of suites may run side by side.
#pragma once

#include <string>
#include <vector>

namespace scratch {

// Returns this process's parent folder, made on first use.
const std::string& parent();

// Makes a fresh folder under parent(), named `prefix` and six characters,
// open to every user so that a child without root's privileges can use it.
std::string make_folder(const std::string& prefix);

// Removes the folder with everything in it.
void remove_tree(const std::string& path);

// Returns the names in the folder, sorted, "." and ".." left out; none
// when it cannot be read.
std::vector<std::string> names_in(const std::string& path);

// Removes the parents under `place` whose process is gone; returns how
// many. Making a parent calls it for $TMPDIR; it is declared for its tests.
int remove_abandoned_parents(const std::string& place);

// Tells whether every name of the absolute path is a short name (at most
// eight letters, digits, '-' or '_', then one period and at most three), so
// that the program reaches that very folder; tests giving absolute paths
// need one.
bool made_of_short_names(const std::string& path);

// Names the file in each parent whose lock says its process lives.
inline constexpr const char* kLockName = ".namepik-test-run";

// Returns the folder scratch goes under: TMPDIR when set and not empty,
// else /tmp.
std::string temporary_folder();

}  // namespace scratch
