#include "core/desktop/KxFileTypeProgram.h"

#include "core/desktop/KxFileTypes.h"

#include <gio/gio.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace {
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The thread that asks GIO for the file types' programs. Its main context
// of its own hears GIO's notice that the association files changed (GIO
// watches them itself); a change counts one generation on.
class CFileTypeAsker
{
public:
    static CFileTypeAsker& Get()
    {
        // Lives as long as the process: the thread waits in its loop.
        static auto* asker = new CFileTypeAsker();
        return *asker;
    }
    unsigned Generation() const { return m_generation.load(); }
    // Runs the look-up on the asker's thread, after those asked before;
    // false when there is no thread to be had.
    bool Post(std::function<void()> lookUp)
    {
        if (!m_running)
            return false;
        g_main_context_invoke_full(
            m_context, G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(lookUp)),
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
        return true;
    }

private:
    CFileTypeAsker() : m_context(g_main_context_new())
    {
        try
        {
            std::thread([this] { Run(); }).detach();
            m_running = true;
        }
        catch (const std::system_error&)
        {
            m_running = false;
        }
    }
    void Run()
    {
        g_main_context_push_thread_default(m_context);
        // The monitor tells in the thread's own context, the one it is made in.
        GAppInfoMonitor* monitor = g_app_info_monitor_get();
        g_signal_connect(monitor, "changed", G_CALLBACK(+[](GAppInfoMonitor*, gpointer self) {
                             static_cast<CFileTypeAsker*>(self)->m_generation.fetch_add(1);
                         }),
                         this);
        GMainLoop* loop = g_main_loop_new(m_context, FALSE);
        g_main_loop_run(loop);
    }

    GMainContext* m_context;
    std::atomic<unsigned> m_generation{0};
    bool m_running = false;
};

// One file type's answer, shared with the look-up.
struct FileTypeAnswer
{
    std::mutex mutex;
    std::condition_variable done;
    bool answered = false;
    bool running = false;
    // The command line found, and the generation of the association files
    // it was found in.
    std::string command;
    unsigned generation = 0;
};

std::mutex g_fileTypesMutex;
std::map<std::string, std::shared_ptr<FileTypeAnswer>>& FileTypes()
{
    static auto* types = new std::map<std::string, std::shared_ptr<FileTypeAnswer>>();
    return *types;
}

std::shared_ptr<FileTypeAnswer> AnswerOf(const std::string& extension)
{
    std::lock_guard<std::mutex> lock(g_fileTypesMutex);
    std::shared_ptr<FileTypeAnswer>& answer = FileTypes()[Lower(extension)];
    if (!answer)
        answer = std::make_shared<FileTypeAnswer>();
    return answer;
}

// Starts the look-up on the asker's thread unless one runs or the
// association files have not changed since the last answer.
void LookUp(const std::string& extension, const std::shared_ptr<FileTypeAnswer>& answer)
{
    CFileTypeAsker& asker = CFileTypeAsker::Get();
    // Taken before the look-up: a change told while it runs asks again.
    const unsigned generation = asker.Generation();
    {
        std::lock_guard<std::mutex> lock(answer->mutex);
        if (answer->running || (answer->answered && answer->generation == generation))
            return;
        answer->running = true;
    }
    const auto lookUp = [extension, answer, generation] {
        const std::string command = CKxFileTypes::DefaultProgramOf(CKxFileTypes::MimeTypeOf(extension)).command;
        {
            std::lock_guard<std::mutex> lock(answer->mutex);
            answer->command = command;
            answer->generation = generation;
            answer->answered = true;
            answer->running = false;
        }
        answer->done.notify_all();
    };
    // Without a thread of its own the asker looks it up itself: it starts
    // no program, the files are read in the process.
    if (!asker.Post(lookUp))
        lookUp();
}
} // namespace

void CKxFileTypeProgram::LookUp(const CString& extension)
{
    const std::string ext(extension.utf8_str());
    ::LookUp(ext, AnswerOf(ext));
}

CString CKxFileTypeProgram::GetCommand(const CString& extension)
{
    const std::string ext(extension.utf8_str());
    const std::shared_ptr<FileTypeAnswer> answer = AnswerOf(ext);
    ::LookUp(ext, answer);
    std::unique_lock<std::mutex> lock(answer->mutex);
    // Only the very first asking waits.
    answer->done.wait(lock, [&] { return answer->answered; });
    return wxString::FromUTF8(answer->command);
}
