/*
 * Forwards the process arguments to TattooMain and returns its status.
 */
#include "app/WinMain.h"

int main(int argc, char** argv) {
    return TattooMain(argc, argv);
}
