/*
 * Hands argc and argv to colourscope::WinMain and exits with its result.
 */
#include "colour-scope/qvhuex.h"

int main(int argc, char** argv) {
    return colourscope::WinMain(argc, argv);
}
