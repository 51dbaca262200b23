#pragma once
// The platform's own words (message boxes, the runtime's errors, the desktop dialogs' titles),
// in English and in Portuguese. The language is chosen once from the system locale at start-up,
// as the platform followed the system's language; until then, and in tests that set nothing,
// it is English. The program's own texts are not here: they are Portuguese whatever the locale.

#include <QLocale>
#include <QString>

// Name, English, Portuguese. "%1".."%3" are filled by the caller, "&" marks an accelerator.
#define QUARZENO_PLATFORM_TEXTS(X)                                                                              \
    X(MsgDlgWarning, "Warning", "Aviso")                                                                        \
    X(MsgDlgError, "Error", "Erro")                                                                             \
    X(MsgDlgInformation, "Information", "Informação")                                                           \
    X(MsgDlgConfirm, "Confirm", "Confirmação")                                                                  \
    X(MsgDlgYes, "&Yes", "&Sim")                                                                                \
    X(MsgDlgNo, "&No", "&Não")                                                                                  \
    X(MsgDlgOK, "OK", "OK")                                                                                     \
    X(MsgDlgCancel, "Cancel", "Cancelar")                                                                       \
    X(MsgDlgAbort, "&Abort", "&Abortar")                                                                        \
    X(MsgDlgRetry, "&Retry", "&Repetir")                                                                        \
    X(MsgDlgIgnore, "&Ignore", "&Ignorar")                                                                      \
    X(MsgDlgAll, "&All", "&Todos")                                                                              \
    X(MsgDlgHelp, "&Help", "A&juda")                                                                            \
    X(OpenTitle, "Open", "Abrir")                                                                               \
    X(SaveAsTitle, "Save As", "Guardar como")                                                                   \
    X(PrinterSetupTitle, "Printer Setup", "Configurar a impressora")                                            \
    X(PrintTitle, "Print", "Imprimir")                                                                          \
    X(PageSetupTitle, "Page Setup", "Configurar a página")                                                      \
    X(WindowRestore, "&Restore", "&Restaurar")                                                                  \
    X(WindowMove, "&Move", "&Mover")                                                                            \
    X(WindowSize, "&Size", "&Tamanho")                                                                          \
    X(WindowMinimize, "Mi&nimize", "Mi&nimizar")                                                               \
    X(WindowMaximize, "Ma&ximize", "Ma&ximizar")                                                               \
    X(WindowClose, "&Close", "&Fechar")                                                                         \
    X(WindowNext, "Nex&t", "&Seguinte")                                                                         \
    X(OutOfMemory, "Out of memory", "Memória insuficiente")                                                     \
    X(UnknownError, "Unknown error", "Erro desconhecido")                                                       \
    X(ZeroDivide, "Floating point division by zero", "Divisão por zero em vírgula flutuante")                   \
    X(Overflow, "Floating point overflow", "Capacidade excedida em vírgula flutuante")                          \
    X(InvalidOp, "Invalid floating point operation", "Operação inválida em vírgula flutuante")                  \
    X(InvalidInteger, "'%1' is not a valid integer value", "'%1' não é um número inteiro válido")               \
    X(InvalidFloat, "'%1' is not a valid floating point value", "'%1' não é um número válido")                  \
    X(InvalidDate, "'%1' is not a valid date", "'%1' não é uma data válida")                                    \
    X(InvalidTime, "'%1' is not a valid time", "'%1' não é uma hora válida")                                    \
    X(InvalidDateTime, "'%1' is not a valid date and time", "'%1' não é uma data e hora válidas")               \
    X(InvalidNumberFor, "'%1' is not a valid number for %2.", "'%1' não é um número válido para %2.")          \
    X(DateEncodeError, "Invalid argument to date encode", "Argumento inválido para formar uma data")            \
    X(TimeEncodeError, "Invalid argument to time encode", "Argumento inválido para formar uma hora")            \
    X(InvalidFormat, "Format '%1' invalid or incompatible with argument",                                       \
      "O formato '%1' é inválido ou incompatível com o argumento")                                              \
    X(ListIndexError, "List index out of bounds (%1)", "Índice de lista fora dos limites (%1)")                 \
    X(SortedListError, "Operation not allowed on sorted list", "Operação não permitida numa lista ordenada")     \
    X(DuplicateString, "String list does not allow duplicates", "A lista de textos não aceita repetidos")       \
    X(InvalidCast, "Invalid class typecast", "Conversão de classe inválida")                                    \
    X(AssignError, "Cannot assign a %1 to a %2", "Não é possível atribuir um %1 a um %2")                       \
    X(InvalidComponentName, "'%1' is not a valid component name", "'%1' não é um nome de componente válido")    \
    X(DuplicateComponentName, "A component named %1 already exists", "Já existe um componente chamado %1")      \
    X(FileOpenError, "Cannot open file \"%1\". %2", "Não é possível abrir o ficheiro \"%1\". %2")               \
    X(FileCreateError, "Cannot create file \"%1\". %2", "Não é possível criar o ficheiro \"%1\". %2")           \
    X(FileWriteError, "Cannot write file \"%1\". %2", "Não é possível escrever o ficheiro \"%1\". %2")          \
    X(FileIsFolder, "it is a folder", "é uma pasta")                                                            \
    X(FileNotRegular, "it is not a regular file", "não é um ficheiro comum")                                    \
    X(FileTooLarge, "it is larger than %1", "tem mais de %1")                                                   \
    X(FolderMissing, "the folder does not exist", "a pasta não existe")                                         \
    X(FolderCreateError, "the folder \"%1\" cannot be created: %2", "não é possível criar a pasta \"%1\": %2")  \
    X(FolderRefusesNewFiles, "the folder \"%1\" does not let the program create the file it writes through (%2)", \
      "a pasta \"%1\" não deixa o programa criar o ficheiro por onde a gravação passa (%2)")                    \
    X(FileReadOnly, "the file is read-only (%1)", "o ficheiro é só de leitura (%1)")                            \
    X(FileOfAnotherUser, "the file belongs to the user \"%1\" and does not let others change it (%2)",          \
      "o ficheiro pertence ao utilizador \"%1\" e não deixa que outros o alterem (%2)")                          \
    X(FolderKeepsOthersFiles,                                                                                   \
      "the folder \"%1\" lets only each file's owner replace it, and this one belongs to the user \"%2\" (%3)",  \
      "a pasta \"%1\" só deixa substituir cada ficheiro ao seu dono, e este pertence ao utilizador \"%2\" (%3)")   \
    X(PacketOpenError, "Cannot open \"%1\": %2", "Não é possível abrir \"%1\": %2")                             \
    X(PacketReadError, "Cannot read \"%1\": %2", "Não é possível ler \"%1\": %2")                               \
    X(PacketLineError, "Cannot read \"%1\": line %2: %3", "Não é possível ler \"%1\": linha %2: %3")            \
    X(PacketFieldError, "Cannot read \"%1\": field '%2' is missing or of another type",                         \
      "Não é possível ler \"%1\": o campo '%2' falta ou é de outro tipo")                                       \
    X(PacketWriteError, "Cannot write %1: %2", "Não é possível escrever %1: %2")                                \
    X(InvalidBitmap, "Bitmap image is not valid", "A imagem não é válida")                                      \
    X(InvalidImageFile, "\"%1\" is not a valid %2 image: %3", "\"%1\" não é uma imagem %2 válida: %3")           \
    X(BitmapEncodeError, "Cannot encode the bitmap as %1", "Não é possível codificar a imagem como %1")         \
    X(EmptyBitmapSave, "Cannot save an empty bitmap to \"%1\"", "Não é possível gravar uma imagem vazia em \"%1\"") \
    X(RegistryDamaged, "The registry file \"%1\" is damaged: %2", "O ficheiro do registo \"%1\" está danificado: %2") \
    X(RegistryReadError, "Cannot read the registry file \"%1\": %2",                                            \
      "Não é possível ler o ficheiro do registo \"%1\": %2")                                                    \
    X(RegistryWriteError, "Cannot write the registry file \"%1\": %2",                                          \
      "Não é possível escrever o ficheiro do registo \"%1\": %2")                                               \
    X(RegistryValueDamaged, "The registry value '%1' in \"%2\" is damaged: %3",                                 \
      "O valor '%1' do registo em \"%2\" está danificado: %3")                                                  \
    X(RegistryNoKey, "No registry key is open to %1", "Nenhuma chave do registo está aberta para %1")           \
    X(RegistryInvalidType, "Invalid data type for '%1'", "Tipo de dados inválido para '%1'")                    \
    X(RegistrySetError, "Failed to set data for '%1'", "Não foi possível gravar o valor '%1'")                  \
    X(RegistrySetErrorReason, "Failed to set data for '%1': %2", "Não foi possível gravar o valor '%1': %2")    \
    X(WorkbookCreateError, "the file could not be created", "não foi possível criar o ficheiro")                \
    X(PdfPrinter, "Print to File (PDF)", "Imprimir para ficheiro (PDF)")                                        \
    X(PdfWritten, "The document was saved as a PDF in the file\n%1",                                           \
      "O documento foi gravado em PDF no ficheiro\n%1")                                                         \
    X(PdfWriteError, "Cannot write the file %1.", "Não foi possível escrever o ficheiro %1.")                   \
    X(PdfWriteErrorReason, "Cannot write the file %1: %2.", "Não foi possível escrever o ficheiro %1: %2.")     \
    X(PrintError, "Cannot print on the printer %1.", "Não foi possível imprimir na impressora %1.")             \
    X(PrinterNotValid, "Printer selected is not valid", "A impressora escolhida não é válida")                  \
    X(PrintingInProgress, "Printing in progress", "Impressão em curso")                                         \
    X(NotPrinting, "Printer is not currently printing", "A impressora não está a imprimir")                     \
    X(UntitledDocument, "Document", "Documento")                                                                \
    X(PreviewTitle, "Print Preview", "Pré-visualização")                                                        \
    X(PreviewFirst, "First page", "Primeira página")                                                            \
    X(PreviewPrior, "Previous page (PgUp)", "Página anterior (PgUp)")                                           \
    X(PreviewNext, "Next page (PgDn)", "Página seguinte (PgDn)")                                                \
    X(PreviewLast, "Last page", "Última página")                                                                \
    X(PreviewZoomOut, "Zoom out (-)", "Reduzir (-)")                                                            \
    X(PreviewZoomIn, "Zoom in (+)", "Ampliar (+)")                                                              \
    X(PreviewWidth, "Width", "Largura")                                                                         \
    X(PreviewWidthHint, "Fit the page's width", "Ajustar à largura da página")                                  \
    X(PreviewWholePage, "Whole page", "Página inteira")                                                         \
    X(PreviewWholePageHint, "Show the whole page", "Mostrar a página inteira")                                  \
    X(PreviewPrint, "Print", "Imprimir")                                                                        \
    X(PreviewPrintHint, "Print the document", "Imprimir o documento")                                           \
    X(PreviewClose, "Close", "Fechar")                                                                          \
    X(PreviewCloseHint, "Close the preview", "Fechar a pré-visualização")

enum class TPlatformText {
#define QUARZENO_TEXT_ID(name, english, portuguese) name,
    QUARZENO_PLATFORM_TEXTS(QUARZENO_TEXT_ID)
#undef QUARZENO_TEXT_ID
};

enum class TTextLanguage { tlEnglish, tlPortuguese };

// The text in the platform's language.
QString PlatformText(TPlatformText id);
// The text in the given language.
QString PlatformText(TPlatformText id, TTextLanguage language);
// Every text in the table's order.
int PlatformTextCount();
QString PlatformTextName(TPlatformText id);

TTextLanguage TextLanguage();
void SetTextLanguage(TTextLanguage language);
// Portuguese for any Portuguese locale, English for every other.
TTextLanguage TextLanguageOf(const QLocale& locale);
// The language of the system locale; Qt's own dialogs are given Qt's packaged translations for
// it. Needs the application object. True when those translations were found (always for English).
bool LoadTextLanguageFromSystem();
// The same for a given locale; tests use it.
bool LoadTextLanguage(const QLocale& locale);
