// Why the program ends before its window is up: on standard error always, and in a message
// dialog when a display can be opened.

#include <gtk/gtk.h>

#include <string>

#include "host/shell/shell.h"

namespace zyne::host {

void show_startup_failure(const StartupFailure& failure) {
  write_failure_text(failure);
  if (!gtk_init_check(nullptr, nullptr)) {
    return;
  }
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_OK, "%s", failure.what.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s\n\n%s",
                                           failure.reason.c_str(), failure.advice.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), std::string(WindowSettings::kTitle).c_str());
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace zyne::host
