/*
 * Names each send of this process and judges whether a named sender may still be sending. A
 * Remitente keeps its name in a process-wide set under a mutex while it lives. remitente_vivo
 * reads "host|pid|" from a name. For this process it looks the name up in that set. For another
 * process on this host it asks the operating system. Otherwise the time since the claim decides.
 */
#include "store/impresion/remitente_comanda.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <mutex>
#include <set>

#include <QCoreApplication>
#include <QSysInfo>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

namespace {

// Guards the set of live names, which the constructor, the destructor and remitente_vivo share.
std::mutex cerrojo;
std::set<std::string>& en_curso()
{
    static std::set<std::string> nombres;
    return nombres;
}

std::string prefijo_de(const std::string& anfitrion, long long pid)
{
    return anfitrion + "|" + std::to_string(pid) + "|";
}

std::string este_anfitrion() { return QSysInfo::machineHostName().toStdString(); }

bool proceso_vivo(long long pid)
{
#ifdef _WIN32
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    // A process that exists but refuses to be opened counts as alive rather than abandoned.
    if (!h) return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD codigo = 0;
    const bool vivo = GetExitCodeProcess(h, &codigo) && codigo == STILL_ACTIVE;
    CloseHandle(h);
    return vivo;
#else
    // Signal 0 only probes, and EPERM means the process exists under another user; a pid of 0 or
    // less is never alive.
    return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
#endif
}

}  // namespace

Remitente::Remitente()
{
    static std::atomic<long long> envios{0};
    nombre_ = prefijo_de(este_anfitrion(), QCoreApplication::applicationPid()) + std::to_string(++envios);
    const std::lock_guard<std::mutex> l(cerrojo);
    en_curso().insert(nombre_);
}

Remitente::~Remitente()
{
    const std::lock_guard<std::mutex> l(cerrojo);
    en_curso().erase(nombre_);
}

bool remitente_vivo(const std::string& remitente, std::time_t desde, std::time_t ahora)
{
    const std::size_t fin_anfitrion = remitente.find('|');
    const std::size_t fin_pid = remitente.find('|', fin_anfitrion == std::string::npos ? 0 : fin_anfitrion + 1);
    // A name without both separators, or from another host, cannot be checked here. With desde
    // 1000, ahora 1119 is alive and 1120 is not.
    if (fin_anfitrion == std::string::npos || fin_pid == std::string::npos
        || remitente.substr(0, fin_anfitrion) != este_anfitrion())
        return ahora - desde < PLAZO_REMITENTE_S;
    long long pid = 0;
    const char* inicio = remitente.data() + fin_anfitrion + 1;
    if (std::from_chars(inicio, remitente.data() + fin_pid, pid).ptr != remitente.data() + fin_pid)
        return ahora - desde < PLAZO_REMITENTE_S;
    if (pid != QCoreApplication::applicationPid()) return proceso_vivo(pid);
    const std::lock_guard<std::mutex> l(cerrojo);
    return en_curso().count(remitente) > 0;
}
