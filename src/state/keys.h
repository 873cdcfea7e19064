// Keys of the saved progress in the persistent store. Compared exactly.
#pragma once

namespace keys {
inline constexpr const char* coins = "coins";
inline constexpr const char* first_run = "c";
inline constexpr const char* bus2 = "bus2";
inline constexpr const char* bus3 = "bus3";
inline constexpr const char* bus4 = "bus4";
inline constexpr const char* levels = "levels";    // highest unlocked pick-up level
inline constexpr const char* levelss = "levelss";  // highest unlocked parking level
inline constexpr const char* Control = "Control";
inline constexpr const char* Controlcam = "Controlcam";
inline constexpr const char* Controled = "Controled";
inline constexpr const char* Controlhead = "Controlhead";
inline constexpr const char* Controlleft = "Controlleft";
inline constexpr const char* Controlmirror = "Controlmirror";
inline constexpr const char* Controlright = "Controlright";
inline constexpr const char* fps30 = "fps30";  // battery saver: levels drawn at 30 frames a second
// 1: a won level's 500 coins are owed. Set with the unlock in one commit, cleared by the payment,
// so a kill between the two still pays them (once) at the next start.
inline constexpr const char* reward_owed = "reward_owed";
}  // namespace keys
