// The module's side: the linked-in entries, handed out under the one name
// the module exports, with a way to free the libraries' caches.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "render/PaperBackend.hpp"

extern "C" __attribute__((visibility("default"))) const draftpen::PaperBackend* draftpen_paper_module() {
    static const draftpen::PaperBackend module = [] {
        draftpen::PaperBackend entries = draftpen::linkedPaperBackend();
        // Cairo's font and surface caches, then fontconfig's configuration,
        // which cairo opened and would otherwise stay on the heap after the
        // module goes.
        entries.letGo = [] {
            cairo_debug_reset_static_data();
            FcFini();
        };
        return entries;
    }();
    return &module;
}
