// Scratch folders for the tests: every one a test process makes lies in a
// parent folder of its own, $TMPDIR/npXXXXXX (TMPDIR, else /tmp). The
// process holds a lock on its parent for its life (its forked children
// too), removes the parent with everything in it when it exits, and
// removes the parents of processes that died without doing so (killed by a
// timeout or by hand) when it makes its own. A parent whose lock is held
// is never removed, so any number of suites may run side by side.
#pragma once

#include <string>

namespace scratch {

// This process's parent folder, made on first use.
const std::string& parent();

// A fresh folder under parent(), named from `prefix` and six more
// characters, open to every user, so that a child without root's
// privileges can work in it.
std::string make_folder(const std::string& prefix);

// Removes the folder with everything in it.
void remove_tree(const std::string& path);

// Removes the parents under `place` whose process is gone; gives how many.
// Made a parent is called for $TMPDIR; it is declared for its own tests.
int remove_abandoned_parents(const std::string& place);

// Whether every name of the absolute path is a short name (at most eight
// letters, digits, '-' or '_', and after one period at most three more),
// so that the program, given the path from the root, reaches that very
// folder. Tests that give the program absolute paths need one.
bool made_of_short_names(const std::string& path);

// The file in each parent whose lock says its process lives.
inline constexpr const char* kLockName = ".namepik-test-run";

// The folder scratch goes under: TMPDIR when set and not empty, else /tmp.
std::string temporary_folder();

}  // namespace scratch
