/*
 * Holds the table that ties a tool key from the configuration to the class that sets up and
 * creates the tool, and looks rows up in it. Several keys can share a class: SpogeLayer serves the
 * soap, the showerheads and the towel, which differ in banner and partly in z-order. With dragged
 * sprites at 30, a tool at 20 lies under them and one at 40 over them.
 */
#include "treatment/ToolsSets.h"

#include <iterator>

#include "tools/BloodPressure.h"
#include "tools/BrayLayer.h"
#include "tools/HeartBeatLayer.h"
#include "tools/MoveLayer.h"
#include "tools/PowterPressure.h"
#include "tools/SpogeLayer.h"
#include "tools/ThermometerLayer.h"
#include "tools/WareLayer.h"
#include "tools/WeightLayer.h"

// Tool classes register their rows here, in the catalogue's order; the "empty" row stays last.
// A key whose class is not in the table behaves as an unknown key.
const ToolSet ToolsSets[] = {
    {"S1_sphygmomanometer", &BloodPressure::SetUp, "Image/EAR-UI/help_words/mommy_sphygmomanometer.png", 40,
     &BloodPressure::create},
    {"S1_b", &BrayLayer::SetUp, "Image/EAR-UI/help_words/mommy_b.png", 40, &BrayLayer::create},
    {"S1_stethoscope", &HeartBeatLayer::SetUp, "Image/EAR-UI/help_words/mommy_heart.png", 40, &HeartBeatLayer::create},
    {"S1_thermometer", &ThermometerLayer::SetUp, "Image/EAR-UI/help_words/mommy_thermometer.png", 20,
     &ThermometerLayer::create},
    {"S1_vitamin", &MoveLayer::SetUp, "Image/EAR-UI/help_words/mommy_vc.png", 40, &MoveLayer::create},
    {"S1_weight", &WeightLayer::SetUp, "Image/EAR-UI/help_words/mommy_weight.png", 40, &WeightLayer::create},
    {"S3_soap", &SpogeLayer::SetUp, "Image/EAR-UI/help_words/baby_soap.png", 20, &SpogeLayer::create},
    {"S3_showerheads", &SpogeLayer::SetUp, "Image/EAR-UI/help_words/baby_showerhead.png", 20, &SpogeLayer::create},
    {"S3_towel", &SpogeLayer::SetUp, "Image/EAR-UI/help_words/baby_towel.png", 40, &SpogeLayer::create},
    {"S3_thermometer", &ThermometerLayer::SetUp, "Image/EAR-UI/help_words/baby_thermometer.png", 20,
     &ThermometerLayer::create},
    {"S4_diapers", &WareLayer::SetUp, "Image/EAR-UI/help_words/baby_diapper.png", 40, &WareLayer::create},
    {"S4_nipple", &WareLayer::SetUp, "Image/EAR-UI/help_words/baby_nipple.png", 40, &WareLayer::create},
    {"S4_powder", &PowterPressure::SetUp, "Image/EAR-UI/help_words/baby_talcum_powder.png", 20,
     &PowterPressure::create},
    {"S4_milk", &ThermometerLayer::SetUp, "Image/EAR-UI/help_words/baby_milk.png", 20, &ThermometerLayer::create},
    {"S4_toy", &WareLayer::SetUp, "Image/EAR-UI/help_words/baby_toy.png", 40, &WareLayer::create},
    {"empty", nullptr, "", 25, nullptr},
};

// Must stay in this file, as the header declares the array without its size. The table now gives
// 16, with "empty" at index 15.
int numToolSets() { return static_cast<int>(std::size(ToolsSets)); }

// Exact, case-sensitive match by a scan from the top, so a duplicate key further down is never
// reached. The key "empty" is found like the others, and its setUp and create are null, so test
// them before calling.
const ToolSet* findToolSet(const std::string& key) {
    for (int i = 0; i < numToolSets(); ++i)
        if (key == ToolsSets[i].key) return &ToolsSets[i];
    return nullptr;
}
