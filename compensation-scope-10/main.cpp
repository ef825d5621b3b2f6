/*
 * Passes the arguments to v10::WinMain and exits with its result.
 */
#include "compensation-scope-10/varodyne10.h"

int main(int argc, char** argv) {
    return v10::WinMain(argc, argv);
}
