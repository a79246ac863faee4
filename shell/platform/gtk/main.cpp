#include "run.h"

int main(int argc, char** argv) { return sorvanta::gtk::run(argc, argv); }
