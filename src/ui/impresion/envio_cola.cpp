// A print queue of the system, in raw mode so that the ESC/POS bytes reach
// the printer untouched: libcups on Linux, the spooler on Windows.

#include "ui/impresion/impresoras_sistema.h"

#ifdef _WIN32

// Written for the Windows build, which is not built on this system.
#include <windows.h>
#include <winspool.h>

#include <QString>

namespace {

class Cola {
public:
    explicit Cola(const std::wstring& nombre)
    {
        if (!OpenPrinterW(const_cast<wchar_t*>(nombre.c_str()), &h_, nullptr)) h_ = nullptr;
    }
    ~Cola()
    {
        if (h_ && documento_) EndDocPrinter(h_);
        if (h_) ClosePrinter(h_);
    }
    Cola(const Cola&) = delete;
    Cola& operator=(const Cola&) = delete;
    bool abierta() const { return h_ != nullptr; }
    // A v4 driver refuses "RAW"; "XPS_PASS" passes the bytes through there.
    bool empezar()
    {
        for (const wchar_t* tipo : {L"RAW", L"XPS_PASS"}) {
            DOC_INFO_1W info{const_cast<wchar_t*>(L"Ticket"), nullptr, const_cast<wchar_t*>(tipo)};
            if (StartDocPrinterW(h_, 1, reinterpret_cast<LPBYTE>(&info)) != 0) return documento_ = true;
        }
        return false;
    }
    HANDLE h() const { return h_; }

private:
    HANDLE h_ = nullptr;
    bool documento_ = false;
};

}  // namespace

std::optional<std::string> enviar_a_cola(const std::string& nombre, const std::string& bytes)
{
    Cola cola(QString::fromStdString(nombre).toStdWString());
    if (!cola.abierta()) return "no existe la cola de impresión " + nombre;
    if (!cola.empezar()) return "la cola " + nombre + " no acepta datos en crudo (RAW ni XPS_PASS)";
    DWORD escritos = 0;
    const bool ok =
        StartPagePrinter(cola.h())
        && WritePrinter(cola.h(), const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()), &escritos)
        && EndPagePrinter(cola.h());
    if (!ok || escritos != bytes.size()) return "no se pudo enviar el ticket a la cola " + nombre;
    return std::nullopt;
}

#else

#include <cups/cups.h>

namespace {

std::string motivo_cups(const std::string& que, const std::string& nombre)
{
    return que + " " + nombre + ": " + cupsLastErrorString();
}

}  // namespace

std::optional<std::string> enviar_a_cola(const std::string& nombre, const std::string& bytes)
{
    const int trabajo = cupsCreateJob(CUPS_HTTP_DEFAULT, nombre.c_str(), "Ticket", 0, nullptr);
    if (trabajo == 0) return motivo_cups("la cola de impresión no aceptó el ticket:", nombre);
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, nombre.c_str(), trabajo, "ticket", CUPS_FORMAT_RAW, 1)
            != HTTP_STATUS_CONTINUE
        || cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(CUPS_HTTP_DEFAULT, nombre.c_str());
        return motivo_cups("no se pudo enviar el ticket a la cola", nombre);
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, nombre.c_str()) != IPP_STATUS_OK)
        return motivo_cups("la cola no terminó de recibir el ticket:", nombre);
    return std::nullopt;
}

#endif
