// Process-wide state that tests change (hooks, registries, lists) is put back before and after
// every test, so that tests pass in one process in any order. A test file registers the reset of
// the state it touches once, at start-up:
//
//     static const bool s_Registered = TestIsolation::AddReset([] { SetObjectReadHook(nullptr); });
#pragma once

namespace TestIsolation {

bool AddReset(void (*reset)());

} // namespace TestIsolation
