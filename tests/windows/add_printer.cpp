// Gives a fresh Wine prefix a printer, so that print preview and page set-up
// have a device to lay pages out for: a PostScript printer printing to a
// file, with the generic printer description Wine carries in its spooler.
//
//   add_printer.exe NAME
//
// Exit code 0 when the printer exists afterwards (also when it did before)
// and its driver makes a device context for it, as a preview asks for.

#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <string>

namespace {

int Fail(const char* what)
{
    std::fprintf(stderr, "add_printer: %s failed (error %lu)\n", what, GetLastError());
    return 1;
}

bool PrinterExists(const std::wstring& name)
{
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<wchar_t*>(name.c_str()), &printer, nullptr))
        return false;
    ClosePrinter(printer);
    return true;
}

// A printer whose driver cannot find its files is still listed and opened;
// only a device context shows that it is usable.
bool PrinterMakesDc(const std::wstring& name)
{
    HDC dc = CreateDCW(nullptr, name.c_str(), nullptr, nullptr);
    if (!dc)
        return false;
    DeleteDC(dc);
    return true;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: add_printer.exe NAME\n");
        return 2;
    }
    const std::wstring name = argv[1];
    if (PrinterExists(name))
        return 0;

    // The driver finds its description file among the driver's files, in
    // the folder of the driver's version below the driver folder. Only a
    // file named with its full path is copied there, so it is written to
    // the driver folder first and named by that path.
    HMODULE spooler = LoadLibraryExW(L"winspool.drv", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!spooler)
        return Fail("loading winspool.drv");
    HRSRC found = FindResourceW(spooler, MAKEINTRESOURCEW(1), L"PPDFILE");
    HGLOBAL loaded = found ? LoadResource(spooler, found) : nullptr;
    const void* ppd = loaded ? LockResource(loaded) : nullptr;
    const DWORD ppdSize = found ? SizeofResource(spooler, found) : 0;
    if (!ppd || ppdSize == 0)
        return Fail("finding the generic printer description");

    wchar_t driverDir[MAX_PATH];
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(driverDir),
                                    sizeof driverDir, &needed))
        return Fail("GetPrinterDriverDirectoryW");
    std::wstring ppdPath = std::wstring(driverDir) + L"\\generic.ppd";
    HANDLE file = CreateFileW(ppdPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Fail("creating generic.ppd");
    DWORD written = 0;
    const BOOL wrote = WriteFile(file, ppd, ppdSize, &written, nullptr);
    CloseHandle(file);
    if (!wrote || written != ppdSize)
        return Fail("writing generic.ppd");

    std::wstring driverName = L"DravData Test PostScript";
    std::wstring driverFile = L"wineps.drv";
    DRIVER_INFO_3W driver{};
    driver.cVersion = 3;
    driver.pName = driverName.data();
    driver.pDriverPath = driverFile.data();
    driver.pDataFile = ppdPath.data();
    driver.pConfigFile = driverFile.data();
    const BOOL added = AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver),
                                           APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY);
    DeleteFileW(ppdPath.c_str()); // the copy is what the driver reads
    if (!added)
        return Fail("AddPrinterDriverExW");

    std::wstring printerName = name;
    std::wstring port = L"FILE:";
    std::wstring processor = L"WinPrint";
    std::wstring datatype = L"RAW";
    PRINTER_INFO_2W info{};
    info.pPrinterName = printerName.data();
    info.pPortName = port.data();
    info.pDriverName = driverName.data();
    info.pPrintProcessor = processor.data();
    info.pDatatype = datatype.data();
    info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    if (!printer)
        return Fail("AddPrinterW");
    ClosePrinter(printer);
    SetDefaultPrinterW(name.c_str());
    if (!PrinterExists(name))
        return Fail("opening the new printer");
    return PrinterMakesDc(name) ? 0 : Fail("a device context of the new printer");
}
