/*
 * Defines the platform's fixed texts once, as an X-macro list of name, English and Portuguese.
 * This header expands it into the TPlatformText enumeration, and platformtexts.cpp expands it into
 * its lookup array, so ids and rows share one order. PlatformText returns a row in the current
 * language or in one given explicitly. The current language is a single global value.
 * SetTextLanguage only changes that value, while LoadTextLanguage also replaces Qt's installed
 * translators. Many entries are fragments that fill another entry's placeholders, so a frame and
 * its fragments must be taken in the same language.
 */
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
    X(LinkTargetFolderMissing, "the symbolic link names the file \"%1\", whose folder cannot be found (%2)",     \
      "a ligação simbólica aponta para o ficheiro \"%1\", cuja pasta não se encontra (%2)")                     \
    X(PacketOpenError, "Cannot open \"%1\": %2", "Não é possível abrir \"%1\": %2")                             \
    X(PacketReadError, "Cannot read \"%1\": %2", "Não é possível ler \"%1\": %2")                               \
    X(PacketLineError, "Cannot read \"%1\": line %2: %3", "Não é possível ler \"%1\": linha %2: %3")            \
    X(PacketFieldError, "Cannot read \"%1\": field '%2' is missing or of another type",                         \
      "Não é possível ler \"%1\": o campo '%2' falta ou é de outro tipo")                                       \
    X(PacketWriteError, "Cannot write %1: %2", "Não é possível escrever %1: %2")                                \
    X(PacketTruncated, "truncated XML: %1", "XML incompleto: %1")                                              \
    X(PacketNotWellFormed, "not well-formed XML: %1", "XML mal formado: %1")                                    \
    X(PacketUnexpectedElement, "unexpected element \"%1\" in %2", "elemento \"%1\" inesperado em %2")           \
    X(PacketUnexpectedText, "unexpected text \"%1\"", "texto \"%1\" inesperado")                                \
    X(PacketWrongRoot, "root element is \"%1\", not DATAPACKET", "o elemento de raiz é \"%1\", e não DATAPACKET") \
    X(PacketSecondElement, "a second %1", "um segundo %1")                                                      \
    X(PacketRowDataFirst, "ROWDATA before METADATA", "ROWDATA antes de METADATA")                               \
    X(PacketMissingMetadata, "missing METADATA", "falta METADATA")                                              \
    X(PacketMetadataWithoutFields, "METADATA without FIELDS", "METADATA sem FIELDS")                            \
    X(PacketFieldWithoutName, "FIELD without attrname", "FIELD sem attrname")                                   \
    X(PacketFieldNameNotXml, "field name \"%1\" is not a valid XML name",                                       \
      "o nome de campo \"%1\" não é um nome XML válido")                                                        \
    X(PacketDuplicateField, "duplicate field name \"%1\"", "nome de campo \"%1\" repetido")                     \
    X(PacketFieldWithoutType, "field \"%1\" without fieldtype", "campo \"%1\" sem fieldtype")                   \
    X(PacketUnknownFieldType, "unknown field type \"%1\" of field \"%2\"",                                      \
      "tipo \"%1\" desconhecido no campo \"%2\"")                                                               \
    X(PacketStringWithoutWidth, "string field \"%1\" without a valid WIDTH",                                    \
      "campo de texto \"%1\" sem um WIDTH válido")                                                              \
    X(PacketAttributeNamesNoField, "ROW attribute \"%1\" names no field",                                       \
      "o atributo \"%1\" de ROW não é nenhum campo")                                                            \
    X(PacketFieldTwice, "field \"%1\" given twice in a ROW", "campo \"%1\" dado duas vezes num ROW")            \
    X(PacketBadValue, "value \"%1\" of field \"%2\" (%3) is %4", "o valor \"%1\" do campo \"%2\" (%3) %4")      \
    X(PacketLongerThanWidth, "longer than WIDTH %1", "é mais comprido do que WIDTH %1")                         \
    X(PacketNotInteger, "not an integer", "não é um número inteiro")                                            \
    X(PacketOutOfRange, "out of range", "está fora dos limites")                                                \
    X(PacketNotBoolean, "not TRUE or FALSE", "não é TRUE nem FALSE")                                            \
    X(PacketNotFinite, "not a finite number", "não é um número finito")                                         \
    X(PacketNotDate, "not a date YYYYMMDD", "não é uma data YYYYMMDD")                                          \
    X(PacketNotTime, "not a time HH:MM:SSmmm", "não é uma hora HH:MM:SSmmm")                                    \
    X(PacketNotDateTime, "not a date and time YYYYMMDDTHH:MM:SSmmm",                                            \
      "não é uma data e hora YYYYMMDDTHH:MM:SSmmm")                                                             \
    X(PacketNotHex, "not hexadecimal", "não é hexadecimal")                                                     \
    X(PacketNotUtf8, "not UTF-8 text", "não é texto UTF-8")                                                     \
    X(PacketUnknownType, "of an unknown type", "é de um tipo desconhecido")                                     \
    X(PacketData, "data packet", "pacote de dados")                                                             \
    X(PacketRowField, "row %1, field \"%2\": %3", "linha %1, campo \"%2\": %3")                                 \
    X(PacketTextTooLong, "text is longer than the size %1", "o texto é mais comprido do que o tamanho %1")      \
    X(PacketTextNotXml, "text holds a character XML cannot carry",                                              \
      "o texto tem um carácter que o XML não pode levar")                                                       \
    X(PacketValueOutOfRange, "value out of range", "valor fora dos limites")                                    \
    X(PacketValueNotFinite, "value is not a finite number", "o valor não é um número finito")                   \
    X(PacketDateOutOfYears, "date outside the years 1 to 9999", "data fora dos anos 1 a 9999")                  \
    X(PacketTypeNotHeld, "field \"%1\" has type %2, which a packet cannot hold",                                \
      "o campo \"%1\" é do tipo %2, que um pacote não pode guardar")                                            \
    X(PacketStringWithoutSize, "string field \"%1\" needs a size above 0",                                      \
      "o campo de texto \"%1\" precisa de um tamanho acima de 0")                                               \
    X(PacketRowSize, "row %1 has %2 values for %3 fields", "a linha %1 tem %2 valores para %3 campos")          \
    X(PacketWriterFailed, "the XML writer failed", "a escrita do XML falhou")                                   \
    X(InvalidBitmap, "Bitmap image is not valid", "A imagem não é válida")                                      \
    X(UnknownPictureExtension, "Unknown picture file extension (.%1) of \"%2\"",                              \
      "Extensão de imagem desconhecida (.%1) de \"%2\"")                                                      \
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
    X(RegistryFileEmpty, "the file is empty", "o ficheiro está vazio")                                          \
    X(RegistryAtByte, "%1 at byte %2", "%1 no byte %2")                                                         \
    X(RegistryNotKeyTree, "it holds an array, not a key tree", "guarda uma lista, e não uma árvore de chaves")  \
    X(RegistryMemberNotObject, "\"%1\" of the key \"%2\" is %3, not an object",                                 \
      "\"%1\" da chave \"%2\" é %3, e não um objeto")                                                           \
    X(RegistryKeyNotObject, "the key \"%1\" is %2, not an object", "a chave \"%1\" é %2, e não um objeto")      \
    X(RegistryValueNotTyped, "it is %1, not a typed value", "é %1, e não um valor com tipo")                    \
    X(RegistryDataNotText, "its data is %1, not text", "o seu conteúdo é %1, e não texto")                      \
    X(RegistryDataNotHex, "its data is not hexadecimal bytes",                                                  \
      "o seu conteúdo não é uma sequência de bytes hexadecimais")                                               \
    X(JsonNull, "null", "nulo")                                                                                 \
    X(JsonBoolean, "a boolean", "um valor lógico")                                                              \
    X(JsonNumber, "a number", "um número")                                                                      \
    X(JsonText, "text", "texto")                                                                                \
    X(JsonArray, "an array", "uma lista")                                                                       \
    X(JsonObject, "an object", "um objeto")                                                                     \
    X(JsonMissing, "missing", "inexistente")                                                                    \
    X(RegistrySetAsideError, "Cannot set the registry file \"%1\" aside as \"%2\": %3",                         \
      "Não é possível pôr o ficheiro do registo \"%1\" de parte como \"%2\": %3")                              \
    X(EngineConfigReadError, "Cannot read the engine configuration %1: %2",                                     \
      "Não é possível ler a configuração do motor %1: %2")                                                      \
    X(EngineConfigLineError, "%1, line %2: expected [alias] or name=value",                                     \
      "%1, linha %2: esperava-se [alias] ou nome=valor")                                                        \
    X(RichTextInvalid, "Invalid rich text (position %1): %2", "Texto formatado inválido (posição %1): %2")      \
    X(RichTextNotRtf, "the text does not begin with {\\rtf", "o texto não começa por {\\rtf")                    \
    X(RichTextUnbalanced, "the braces are not balanced", "as chavetas não estão equilibradas")                  \
    X(RichTextUnclosed, "the text ends inside a group", "o texto acaba dentro de um grupo")                     \
    X(RichTextCutShort, "the text ends in the middle of a code", "o texto acaba a meio de um código")           \
    X(RichTextBadHex, "a \\' character lacks two hexadecimal digits",                                           \
      "um carácter \\' não tem dois algarismos hexadecimais")                                                   \
    X(RichTextNumberTooLarge, "a number is too large", "um número é grande demais")                             \
    X(RichTextWordTooLong, "a code is too long", "um código é comprido demais")                                 \
    X(RichTextTooDeep, "the groups are nested too deeply", "os grupos encaixam-se fundo demais")                \
    X(WorkbookCreateError, "the file could not be created", "não foi possível criar o ficheiro")                \
    X(PdfPrinter, "Print to File (PDF)", "Imprimir para ficheiro (PDF)")                                        \
    X(PdfWritten, "The document was saved as a PDF in the file\n%1",                                           \
      "O documento foi gravado em PDF no ficheiro\n%1")                                                         \
    X(PdfWriteError, "Cannot write the file %1.", "Não foi possível escrever o ficheiro %1.")                   \
    X(PdfWriteErrorReason, "Cannot write the file %1: %2.", "Não foi possível escrever o ficheiro %1: %2.")     \
    X(PrintError, "Cannot print on the printer %1.", "Não foi possível imprimir na impressora %1.")             \
    X(PrinterGone, "The printer \"%1\" is no longer available: choose a printer in the print dialog.",           \
      "A impressora \"%1\" já não está disponível: escolha uma impressora na caixa de impressão.")               \
    X(PrinterRefused, "The printer \"%1\" did not take the job: %2", "A impressora \"%1\" não aceitou o trabalho: %2") \
    X(PrinterSetupPrinter, "&Printer:", "&Impressora:")                                                           \
    X(PrinterSetupUse, "&Use this printer", "&Usar esta impressora")                                              \
    X(PrintCopies, "&Copies:", "&Cópias:")                                                                        \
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

// Generated from the list above, one enumerator per row in the same order. Adding, removing or
// reordering a row therefore changes the ids and the table together. Because the values are
// positions, PlatformTextCount equals the number of enumerators. The Portuguese literals are
// decoded as UTF-8, so the source's accented letters must stay UTF-8. Fragments split their
// grammar by language. In English, PacketBadValue's frame carries "is" before %4 and
// PacketNotInteger is "not an integer". In Portuguese, the verb sits in the fragment ("não é um
// número inteiro", "está fora dos limites"), so mixing languages breaks the sentence.
enum class TPlatformText {
// Only the name is kept here; the two literals are dropped, and platformtexts.cpp keeps them.
#define QUARZENO_TEXT_ID(name, english, portuguese) name,
    QUARZENO_PLATFORM_TEXTS(QUARZENO_TEXT_ID)
#undef QUARZENO_TEXT_ID
};

// The only two languages the table carries. PlatformText picks the Portuguese column for
// tlPortuguese and the English column for every other value.
enum class TTextLanguage { tlEnglish, tlPortuguese };

// The text in the platform's language.
QString PlatformText(TPlatformText id);
// The text in the given language.
QString PlatformText(TPlatformText id, TTextLanguage language);
// Every text in the table's order.
int PlatformTextCount();
// The enumerator's own name as text, taken from the table row, so MsgDlgYes gives "MsgDlgYes"; it
// does not depend on the language.
QString PlatformTextName(TPlatformText id);

// The value last set by SetTextLanguage or LoadTextLanguage; tlEnglish if neither has run.
TTextLanguage TextLanguage();
// Changes only which column PlatformText(id) reads. Qt's installed translators are left as they
// are, so Qt's own dialogs can then be in another language than the platform texts;
// LoadTextLanguage changes both.
void SetTextLanguage(TTextLanguage language);
// Portuguese for any Portuguese locale, English for every other.
TTextLanguage TextLanguageOf(const QLocale& locale);
// The language of the system locale; Qt's own dialogs are given Qt's packaged translations for
// it. Needs the application object. True when those translations were found (always for English).
bool LoadTextLanguageFromSystem();
// The same for a given locale; tests use it.
bool LoadTextLanguage(const QLocale& locale);
