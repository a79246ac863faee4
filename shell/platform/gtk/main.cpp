/*
 * Entry point. It hands the fixed configuration, the embedded assets and the GTK platform to
 * run_shell and returns its exit code.
 */
#include "app/startup.h"
#include "gtk_platform.h"

int main(int argc, char** argv) {
  sorvanta::gtk::gtk_platform platform;
  return sorvanta::run_shell(sorvanta::fixed_app_config, sorvanta::embedded_assets(), argc, argv, platform);
}
