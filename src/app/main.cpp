/*
 * Hands the arguments to rockyardMain and returns its exit code.
 */
#include "app/cli.h"

int main(int argc, char** argv) { return rockyardMain(argc, argv); }
