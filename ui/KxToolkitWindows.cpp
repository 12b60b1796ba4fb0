#include "ui/KxToolkitWindows.h"

#include <dlfcn.h>

void* KxToolkitSymbol(const char* name)
{
    return ::dlsym(RTLD_DEFAULT, name);
}

std::vector<void*> KxToolkitTopLevels()
{
    // GLib's doubly linked list, as gtk_window_list_toplevels answers it.
    struct List
    {
        void* data;
        List* next;
        List* prev;
    };
    using ListToplevels = List* (*)();
    using FreeList = void (*)(List*);
    static const auto listToplevels = KxToolkitFunction<ListToplevels>("gtk_window_list_toplevels");
    static const auto freeList = KxToolkitFunction<FreeList>("g_list_free");
    std::vector<void*> windows;
    if (!listToplevels || !freeList)
        return windows;
    List* list = listToplevels();
    for (List* node = list; node; node = node->next)
        if (node->data)
            windows.push_back(node->data);
    freeList(list);
    return windows;
}
