/*
 * Hands the command line to runProgram and returns its exit code.
 */
#include "app/commandline.h"

int main(int argc, char *argv[])
{
    return corvetta::runProgram(argc, argv);
}
