// One copy per session with GTK: the first copy's window listens on the session's socket
// (platform::session_instance_socket) and comes forward when a second copy connects.

#include "host/shell/gtk/single_instance.h"

#include <glib-unix.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "host/shell/shell.h"
#include "platform/elevation.h"
#include "platform/posix/unique_handle.h"

namespace zyne::host {
namespace {

using platform::posix::UniqueFd;

bool socket_address(sockaddr_un& address) {
  const std::string path = platform::session_instance_socket().string();
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

gboolean on_second_copy(gint fd, GIOCondition, gpointer data) {
  if (const UniqueFd connection(::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC)); connection) {
    gtk_window_present(GTK_WINDOW(data));  // restores a minimised window too
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

void listen_for_second_copies(GtkWidget* window) {
  sockaddr_un address{};
  if (!socket_address(address)) {
    return;
  }
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd) {
    return;
  }
  // This copy holds the session's lock, so a socket left there is a dead copy's.
  ::unlink(address.sun_path);
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd.get(), 4) != 0) {
    return;
  }
  // Lives as long as the window's process: the program ends when the window closes.
  g_unix_fd_add(fd.release(), G_IO_IN, &on_second_copy, window);
}

bool bring_running_copy_forward() {
  sockaddr_un address{};
  if (!socket_address(address)) {
    return false;
  }
  const UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  return fd &&
         ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

}  // namespace zyne::host
