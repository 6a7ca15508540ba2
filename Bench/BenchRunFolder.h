// The bench program's own working folder: a fresh temporary folder entered before the first
// benchmark and removed after everything else at exit. Benchmarks that make folders of their
// own come back here before removing them, so that the working folder always exists: files the
// game code writes at exit (the player records) land here, never in the caller's folder.
#pragma once

namespace BenchRunFolder {

// The folder's path; empty when it could not be made (the run then stays where it started).
const char* Path();

// The working folder the program was started in, where relative paths the caller gives are meant.
const char* Started();

// Makes the run folder the working folder again; false when there is none or it cannot be
// entered.
bool Return();

} // namespace BenchRunFolder
