/*
 * Holds the eight remembered outfit texts as globals and reaches them by category id through one
 * table, which forget() walks to empty them.
 */
#include "leisure/OutfitMemory.h"

std::string momDress_wex;
std::string momUp_wex;
std::string momDown_wex;
std::string momGlasses_wex;
std::string babyDress_wex;
std::string babyUp_wex;
std::string babyDown_wex;
std::string babyGlasses_wex;

namespace outfit {

std::string* memoryOf(int category) {
    // The order must follow the category ids: memoryOf(4) gives the baby's whole outfit, while -1
    // or 8 gives null.
    static std::string* const texts[kCategoryCount] = {&momDress_wex,  &momUp_wex,  &momDown_wex,  &momGlasses_wex,
                                                      &babyDress_wex, &babyUp_wex, &babyDown_wex, &babyGlasses_wex};
    return category >= 0 && category < kCategoryCount ? texts[category] : nullptr;
}

void forget() {
    for (int i = 0; i < kCategoryCount; ++i) memoryOf(i)->clear();
}

} // namespace outfit
