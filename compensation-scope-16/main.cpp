/*
 * Passes the arguments to v16::WinMain and returns its result.
 */
#include "compensation-scope-16/varodyne16.h"

int main(int argc, char** argv) {
    return v16::WinMain(argc, argv);
}
