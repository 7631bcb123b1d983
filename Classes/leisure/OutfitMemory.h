#pragma once
#include <string>

// The outfit chosen in the dress-up scene: for each category the path of the
// picture put on last, or the empty text. Written by the dress-up scene, read by
// the show, emptied when the show is left. Not kept across runs.
extern std::string momDress_wex;     // 0 the mother's whole outfit
extern std::string momUp_wex;        // 1 her upper part
extern std::string momDown_wex;      // 2 her lower part
extern std::string momGlasses_wex;   // 3 her glasses
extern std::string babyDress_wex;    // 4 the baby's whole outfit
extern std::string babyUp_wex;       // 5 its upper part
extern std::string babyDown_wex;     // 6 its lower part
extern std::string babyGlasses_wex;  // 7 its glasses

namespace outfit {

constexpr int kCategoryCount = 8;

// The memory text of a category id (0 to 7); null for any other id.
std::string* memoryOf(int category);
// Empties all eight.
void forget();

} // namespace outfit
