// make-sample-rom OUT.sfc [--files DIR]: writes the default sample image (and its Files/ tree)
// for trying the editor without a game ROM.
#include <string>
#include <vector>

#include "support/sample_rom.h"

int main(int argc, char** argv) {
    return RunMakeSampleRom(std::vector<std::string>(argv + 1, argv + argc));
}
