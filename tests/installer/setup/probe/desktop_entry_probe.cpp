// Loads a desktop entry with GLib's own loader and starts it as a menu would, with the files
// named on the command line, then waits for the started program.
//   desktop_entry_probe ENTRY [FILE...]
// Exit status: 0 when the program ran and ended with 0, 2 when GLib refuses to load the entry,
// 3 when it cannot start it, 4 when the program failed.
#include <gio/gdesktopappinfo.h>
#include <sys/wait.h>

#include <cstdio>

namespace {

void KeepPid(GDesktopAppInfo *, GPid pid, gpointer data) { *static_cast<GPid *>(data) = pid; }

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) return 64;
  GDesktopAppInfo *info = g_desktop_app_info_new_from_filename(argv[1]);
  if (!info) {
    std::fprintf(stderr, "GLib cannot load %s\n", argv[1]);
    return 2;
  }
  GList *files = nullptr;
  for (int i = argc - 1; i >= 2; --i) files = g_list_prepend(files, g_filename_to_uri(argv[i], nullptr, nullptr));
  GPid pid = 0;
  GError *error = nullptr;
  const gboolean started = g_desktop_app_info_launch_uris_as_manager(
      info, files, nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr, KeepPid,
      &pid, &error);
  g_list_free_full(files, g_free);
  g_object_unref(info);
  if (!started || pid <= 0) {
    std::fprintf(stderr, "GLib cannot start %s: %s\n", argv[1], error ? error->message : "no process");
    if (error) g_error_free(error);
    return 3;
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 4;
  return 0;
}
