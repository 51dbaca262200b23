// Continuous slabs: the spans of each beam of a floor are loaded, the slab table is searched
// for the first type on which every span passes the step (all spans end with one height),
// and the span results are written into the step's result table.
#include "calculo.h"
#include "app/enquantocalcula.h"
#include "app/tabela.h"
#include "platform/rtl/sysutils.h"

#include <cmath>

namespace {

// Every caller checks the result for null before writing progress, so the calculation also runs
// without the progress window.
TFrmEnquantoCalcula* Progress() { return FrmEnquantoCalcula; }

}  // namespace

// Positions CDSBarras on the first row of beam Barra of floor Piso and returns whether it exists.
// A beam that is not found is not remembered, so it is searched for again on each call.
bool TFrmCalculo::VaiParaBarra(const QString& Piso, int Barra) {
    // The beam table is indexed on floor, beam and slab: a beam's spans follow its first one.
    // Its rows stay for the whole run once chained, so the first row is searched for once.
    const auto it = FLinhasBarras.find({Piso, Barra});
    if (it != FLinhasBarras.end()) {
        CDSBarras->GotoBookmark(it->second);
        return true;
    }
    if (!CDSBarras->FindKey({Piso, Barra})) return false;
    // The bookmark is taken right after FindKey, while the cursor is still on the beam's first
    // span.
    FLinhasBarras.emplace(std::pair(Piso, Barra), CDSBarras->GetBookmark());
    return true;
}

// Stops the span loop at the table's end or at the first row of another beam, relying on the index
// keeping a beam's rows together.
bool TFrmCalculo::NaBarra(const QString& Piso, int Barra) const {
    return !CDSBarras->Eof() && CDSBarras->FieldByName("Piso")->AsString() == Piso &&
           CDSBarras->FieldByName("Barra")->AsInteger() == Barra;
}

// Fills FVaos with the beam's spans, their loads and their result rows, and returns the span
// count. After a fresh load CDSBarras is left past the beam's last span, so callers reposition
// with VaiParaBarra before editing it.
int TFrmCalculo::CarregaBarra(const QString& Piso, int Barra) {
    FBarraCarregada = {Piso, Barra};
    // The cached copy was stored before any search, so restored spans are undecided, as at their
    // first load. The current floor and slab are set as the load loop would have left them, from
    // the last span.
    if (const auto it = FBarrasCarregadas.find(FBarraCarregada); it != FBarrasCarregadas.end()) {
        FVaos = it->second.Vaos;
        FResultadosVaos = it->second.Resultados;
        if (!FVaos.empty()) {
            FPisoActual = FVaos.back().Piso;
            FLajeActual = FVaos.back().Laje;
        }
        FLinhaDadosFinal = it->second.Linha;
        return static_cast<int>(FVaos.size());
    }
    FVaos.clear();
    // A missing beam yields zero spans, and such an empty beam still counts as complete and is
    // cached.
    for (bool found = VaiParaBarra(Piso, Barra); found && NaBarra(Piso, Barra); CDSBarras->Next()) {
        TVaoBarra v;
        v.Laje = CDSBarras->FieldByName("Laje")->AsString();
        v.Piso = PisoGuardado(CDSBarras->FieldByName("Piso")->AsString(), v.Laje);
        v.SemiEncastraEsq = CDSBarras->FieldByName("SemiEncastraEsq")->AsBoolean();
        v.SemiEncastraDir = CDSBarras->FieldByName("SemiEncastraDir")->AsBoolean();
        // Each span starts undecided; ProcuraLajeBarra fixes the spans one at a time by setting
        // this flag.
        v.Decidido = false;
        // The span length the analysis uses comes from the beam table, while Dados.Vao below is
        // the slab's own value from the input table.
        v.Tramo.L = CDSBarras->FieldByName("Vao")->AsFloat();
        FVaos.push_back(v);
    }
    // The slabs' own loads, read from the input table by floor and slab: one key search finds
    // the row for all its fields; a slab that is missing is reported field by field as usual,
    // every time, while a beam whose slabs are all there is loaded once per run.
    bool todas = true;
    for (TVaoBarra& v : FVaos) {
        FPisoActual = v.Piso;
        FLajeActual = v.Laje;
        // FindKey also moves CDSDados, so its bookmark after the last span is what
        // FLinhaDadosFinal keeps.
        const bool existe = CDSDados->FindKey({v.Piso, v.Laje});
        todas = todas && existe;
        auto valor = [&](const char* name) {
            return existe ? Campo(CDSDados, name)->AsFloat() : ValorLaje(v.Piso, v.Laje, QLatin1String(name));
        };
        v.Dados.Sobrecarga = valor("Sobrecarga");
        v.Dados.Revestimento = valor("Revestimento");
        v.Dados.ParedesDivisorias = valor("ParedesDivisorias");
        v.Dados.CargaPontual = valor("CargaPontual");
        v.Dados.DistanciaApoioEsq = valor("DistanciaApoioEsq");
        v.Dados.Vao = valor("Vao");
        v.Dados.FactorReducao = valor("FactorReducao");
        TField* flecha = existe ? Campo(CDSDados, "Flecha") : CampoLaje(v.Piso, v.Laje, "Flecha");
        // A null or missing deflection field leaves FlechaDada false, so step 6 does not check
        // deflection for that span.
        v.FlechaDada = flecha && !flecha->IsNull();
        v.Flecha = flecha ? flecha->AsFloat() : 0;
    }
    FResultadosVaos.clear();
    for (const TVaoBarra& v : FVaos) FResultadosVaos.push_back(LinhaResultado(v.Piso, v.Laje));
    FLinhaDadosFinal = CDSDados->GetBookmark();
    // Only a beam whose every slab was found is cached, so the per-field reports for missing slabs
    // repeat on later loads.
    if (todas) FBarrasCarregadas[FBarraCarregada] = {FVaos, FResultadosVaos, FLinhaDadosFinal};
    return static_cast<int>(FVaos.size());
}

// Runs the search and returns a height of 0 when it raises a math error that ErroNaBarra accepts.
// Any other error, or one that ErroNaBarra rejects, propagates.
double TFrmCalculo::EscolheLajeBarra(int Passo, const QString& Piso, int n, double AlturaExacta, double AlturaMinima) {
    try {
        return ProcuraLajeBarra(Passo, Piso, n, AlturaExacta, AlturaMinima);
    } catch (const EMathError& e) {
        if (!ErroNaBarra(e)) throw;
        return 0.0;
    }
}

// Decides one span per passing row. Each attempt applies the current table row to the undecided
// spans and analyses the beam. If every undecided span passes step Passo, the span with the
// largest absolute span moment is fixed and the search restarts from the table's top. Example:
// undecided moments of 5, -8 and 8 decide the second span, since a tie keeps the earlier one.
// Returns the height of the row the cursor rests on, or 0.
double TFrmCalculo::ProcuraLajeBarra(int Passo, const QString& Piso, int n, double AlturaExacta, double AlturaMinima) {
    TDataSet* tabela = FrmTabela->Tabela;
    FiltraAlturas(AlturaExacta, AlturaMinima);
    tabela->First();
    const int index = IndicePiso(Piso);
    // A floor not found in FPisos gets no shear check.
    const bool verificaCorte = index >= 0 && static_cast<TValor*>(FPisos->Objects(index))->VerificaCorte;
    if (tabela->IsEmpty() || n == 0) {
        for (TVaoBarra& v : FVaos) v.TipoLaje = QStringLiteral("NÃO EXISTE");
    } else {
        int decididos = 0;
        bool primeira = true;
        const TLinhaTabela* aceite = nullptr;  // the row FVaosAceites was analysed on
        for (int tentativa = 1; decididos < n; ++tentativa) {
            // Every third attempt adds a dot to the progress text.
            if (tentativa % 3 == 0)
                if (TFrmEnquantoCalcula* p = Progress()) p->AcrescentaTexto(".");
            const TLinhaTabela& linha = LinhaTabela();
            for (TVaoBarra& v : FVaos) {
                // Decided spans keep the row they passed on; after the first decision every row
                // tried has the same height.
                if (v.Decidido) continue;
                AplicaLinha(linha, v.Tramo);
                v.TipoLaje = linha.LAJE;
            }
            if (IRegistoFormulas* registo = Registo()) registo->Barra(FVaos);
            // Only a decision changes the spans between two passing rows, and the decided span
            // keeps the values that row gave it: the same row again is the same beam.
            if (&linha == aceite) {
                for (size_t k = 0; k < FVaos.size(); ++k) {
                    FVaos[k].Tramo = FVaosAceites[k].Tramo;
                    FVaos[k].TramoServico = FVaosAceites[k].TramoServico;
                }
            } else {
                // The ultimate-limit analysis runs first, since the serviceability pass copies its
                // section values and lengths from Tramo.
                MomentosEncastramento(FVaos);
                DistribuiMomentos(FVaos);
            }
            bool ok = true;
            double maior = 0;
            int j = -1, primeiroIndeciso = -1;
            // The scan stops at the first failing span, so j is only meaningful when ok holds.
            for (int k = 0; k < n && ok; ++k) {
                TVaoBarra& v = FVaos[static_cast<size_t>(k)];
                if (v.Decidido) continue;
                if (primeiroIndeciso < 0) primeiroIndeciso = k;
                if (std::fabs(v.Tramo.M) > maior) {
                    maior = std::fabs(v.Tramo.M);
                    j = k;
                }
                const bool corte = !verificaCorte || (v.Tramo.VL <= v.Tramo.Vrd && v.Tramo.VR <= v.Tramo.Vrd);
                const bool flecha = !v.FlechaDada || v.TramoServico.DeltaLP <= v.Flecha;
                const bool passo1 = v.Tramo.M <= v.Tramo.Mrd && corte;
                const bool passo3 = passo1 && v.TramoServico.M <= v.Tramo.Mfctk;
                // Step 2, or any value other than those listed, fails every row, so the search
                // runs to the table's end with no type.
                switch (Passo) {
                case 1: ok = passo1; break;
                case 3: ok = passo3; break;
                case 4: ok = passo3 && v.TramoServico.DeltaLP <= v.TramoServico.L400; break;
                case 5: ok = passo3 && v.TramoServico.DeltaLP <= 1.5; break;
                case 6: ok = passo3 && flecha; break;
                default: ok = false; break;
                }
            }
            // Every undecided span passing with no span moment: the lowest is decided, so the
            // search always ends.
            if (ok && j < 0) j = primeiroIndeciso;
            if (ok && !tabela->Eof() && j >= 0) {
                ++decididos;
                if (&linha != aceite) {
                    // The snapshot is taken before the chosen span is marked, and only its Tramo
                    // and TramoServico are read back from it.
                    FVaosAceites = FVaos;
                    aceite = &linha;
                }
                FVaos[static_cast<size_t>(j)].Decidido = true;
                if (primeira) {
                    primeira = false;
                    // From the first decision on, only rows of that row's height are searched,
                    // which is how every span ends with one height.
                    FiltraAlturas(linha.ESP_TOTAL, 0);
                }
                // The search goes back to the top of the filtered table, so the earlier rows are
                // tried again for the remaining spans.
                tabela->First();
            } else if (!tabela->Eof()) {
                tabela->Next();
            } else {
                // Reaching the table's end without deciding every span marks all spans, decided
                // ones included, as having no type.
                for (TVaoBarra& v : FVaos) v.TipoLaje = QStringLiteral("NÃO EXISTE");
                break;
            }
        }
    }
    // Results are written in every case, including when no type exists.
    for (int k = 1; k <= n; ++k) GravaResultadosCross(Passo, k);
    // After a success the cursor was last sent to the first row of the height-filtered table, so
    // this is the chosen height. At the table's end 0 is returned.
    return !tabela->Eof() && !tabela->IsEmpty() ? tabela->FieldByName("ESP_TOTAL")->AsFloat() : 0.0;
}

// k is 1-based. Span k's values go to its result row in the step's table, then any steel whose bar
// is judged insufficient is reported with the section it needed.
void TFrmCalculo::GravaResultadosCross(int Passo, int k) {
    TClientDataSet* t = TabelaPasso(Passo);
    TVaoBarra& v = FVaos[static_cast<size_t>(k - 1)];
    if (!VaiParaResultado(t, FResultadosVaos[static_cast<size_t>(k - 1)])) {
        MessageDlg("Erro. Não existe a laje.", mtError, mbOK, 0);
        return;
    }
    FPisoActual = v.Piso;
    FLajeActual = v.Laje;
    const TTramo& u = v.Tramo;
    const TTramoServico& s = v.TramoServico;
    const TEscrita escrita{CamposEscritos(t)};

    // Support steel over each support, from its moment.
    const double tensao = TensaoAco(FParametros.Aco);
    // The area is zero only for a zero moment, and then no bar is looked up. Otherwise the first
    // listed bar with at least that area is taken.
    auto apoio = [&](double M, QString& barra) {
        const double area = AreaApoio(M, u.ESP_TOTAL, tensao);
        barra = area > 0 ? ProcuraArmadura(FParametros.Armaduras, [area](double a) { return a >= area; }) : QString();
        return area;
    };
    QString armEsq, armDir;
    const double areaEsq = apoio(u.ML, armEsq);
    const double areaDir = apoio(u.MR, armDir);
    // Transverse ribs and distribution steel, read from the last row tried.
    const int ntar = static_cast<int>(NumeroTarugos(u.L));
    const double fyd = ValorTabela(FParametros.AcoDistribuicao);
    // Example: a 4.2 span with 2 ribs needs (4.2 − 0.2) · 0.005 · fyd / 3 = fyd / 150.
    const double necessidade = FloatDiv((u.L - 0.2) * 0.005 * fyd, ntar + 1);
    // Rib and distribution bars must strictly exceed the need, unlike support bars, which may
    // equal it.
    const QString ferro = ProcuraArmadura(FParametros.FerroTarugos, [necessidade](double a) { return a > necessidade; });
    const double seccao = 0.01 * fyd;
    // Only A500 distribution steel is looked up in its own bar list; any other grade uses the
    // general list.
    const QString armDist = FParametros.AcoDistribuicao == QLatin1String("A500")
                                ? ProcuraArmadura(FParametros.ArmDistribuicao, [seccao](double a) { return a > seccao; })
                                : ProcuraArmadura(FParametros.Armaduras, [seccao](double a) { return a > seccao; });
    // All fields are written within one Edit/Post on the result row that VaiParaResultado
    // positioned.
    t->Edit();
    escrita.Valor(ceVsdEsq, u.VL);
    escrita.Valor(ceVsdDir, u.VR);
    escrita.Valor(ceMsdMeio, u.M);
    escrita.Valor(ceMsdEsq, u.ML);
    escrita.Valor(ceMsdDir, u.MR);
    escrita.ValorOuNada(ceMacApoioEsq, u.MacEsq);
    escrita.ValorOuNada(ceMacApoioDir, u.MacDir);
    escrita.Valor(ceQt, u.q);
    escrita.Valor(ceQa, s.q);
    escrita.Valor(ceMfctk, s.M);
    escrita.Valor(ceFlecha, s.Delta);
    escrita.Valor(ceLPrazo, s.DeltaLP);
    escrita.Valor(ceL400, s.L400);
    escrita.Valor(ceNTar, ntar);
    escrita.Texto(ceFerroTar, ferro);
    escrita.Texto(ceArmDist, armDist);
    escrita.Valor(ceFaq, s.Faq);
    escrita.Valor(ceSeccao, seccao);
    escrita.ValorOuNada(ceArmEsqSeccao, areaEsq);
    escrita.Texto(ceArmEsqArm, armEsq);
    escrita.ValorOuNada(ceArmDirSeccao, areaDir);
    escrita.Texto(ceArmDirArm, armDir);
    escrita.Texto(ceTipoLaje, v.TipoLaje);
    escrita.Valor(ceAlturaLaje, u.ESP_TOTAL);
    escrita.Valor(ceDH_P_PROPRIO, u.P_PROPRIO);
    escrita.Valor(ceDH_Mrd, u.Mrd);
    escrita.Valor(ceDH_Vrd, u.Vrd);
    escrita.Valor(ceDH_Mfctk, u.Mfctk);
    escrita.Valor(ceDH_EI, u.EI);
    escrita.Valor(ceLc, u.L_COMPRES);
    t->Post();
    TSeccoesEmFalta falta{};
    // Only texts whose bar ArmaduraInsuficiente flags get an entry; the others stay
    // value-initialised.
    const auto anota = [&falta](TTextoLaje texto, const QString& barra, double seccaoNecessaria) {
        if (ArmaduraInsuficiente(barra)) falta[texto] = seccaoNecessaria;
    };
    anota(txArmEsqArm, armEsq, areaEsq);
    anota(txArmDirArm, armDir, areaDir);
    anota(txFerroTar, ferro, necessidade);
    anota(txArmDist, armDist, seccao);
    AnotaFaltaArmadura(Passo, NomePiso(v.Piso), v.Laje, falta);
}

// Searches every computed beam of the floor in order, never letting a beam start below the highest
// height found so far. A floor not in FPisos is ignored.
void TFrmCalculo::CrossPiso(int Passo, const QString& Piso) {
    const int index = IndicePiso(Piso);
    if (index < 0) return;
    auto* valor = static_cast<TValor*>(FPisos->Objects(index));
    double h = valor->AlturaAdoptada;
    for (int b = 1; b <= valor->NumBarras; ++b) {
        if (BarraSemCalculo(Piso, b)) continue;
        if (TFrmEnquantoCalcula* p = Progress()) p->AcrescentaLinha(QStringLiteral("CROSS: Piso ") + Piso);
        const int n = CarregaBarra(Piso, b);
        // h is passed as the minimum height, and no exact height is given.
        const double hb = EscolheLajeBarra(Passo, Piso, n, 0, h);
        // Loading moved CDSBarras past the beam, so its first row is found again before the height
        // is written.
        if (VaiParaBarra(Piso, b)) {
            // llround rounds halves away from zero, so 22.5 becomes 23.
            const int altura = static_cast<int>(std::llround(hb));
            CDSBarras->Edit();
            CDSBarras->FieldByName("Altura")->SetAsInteger(altura);
            CDSBarras->Post();
            // The height is kept here so that AcertaAlturas can read it without repositioning the
            // table.
            FAlturasBarras.insert({Piso, b}, altura);
        }
        if (TFrmEnquantoCalcula* p = Progress()) p->AcrescentaTexto(QStringLiteral(" Altura: ") + QString::number(std::llround(hb)));
        // A failed search returns 0 and leaves h unchanged.
        if (hb > h) h = hb;  // the next beam starts its search at this height
    }
}

// Brings a floor's beams to one height. It takes the largest height among the computed beams and
// the floor's adopted height, and recalculates the floor if the beams' height is higher. Each beam
// that was lower is then searched again at that exact height.
void TFrmCalculo::AcertaAlturas(int Passo, int Indice) {
    const QString piso = FPisos->Strings(Indice);
    auto* valor = static_cast<TValor*>(FPisos->Objects(Indice));
    if (TFrmEnquantoCalcula* p = Progress()) {
        p->MostraPisoLaje(piso, "-", "Acerto das alturas.");
        p->AcrescentaLinha(QStringLiteral("Acerto das alturas das lajes do piso ") + piso);
    }
    // A beam's height as its first row holds it: written by CrossPiso, remembered there.
    const auto altura = [&](int n) -> std::optional<int> {
        if (const auto it = FAlturasBarras.constFind({piso, n}); it != FAlturasBarras.constEnd()) return *it;
        if (!VaiParaBarra(piso, n)) return std::nullopt;
        return CDSBarras->FieldByName("Altura")->AsInteger();
    };
    // Example: an adopted 21.6 rounds to 22. Beams at 20, 25 and 22 give hm 25, so the floor is
    // recalculated at 25 and the beams at 20 and 22 are searched again.
    const int hs = static_cast<int>(std::llround(valor->AlturaAdoptada));
    int hm = hs;
    for (int n = 1; n <= valor->NumBarras; ++n) {
        if (BarraSemCalculo(piso, n)) continue;
        // A beam whose row is missing is left out of the maximum.
        if (const auto h = altura(n); h && *h > hm) hm = *h;
    }
    if (hs < hm) CalculaPiso(Passo, piso, hm, 0);
    for (int n = 1; n <= valor->NumBarras; ++n) {
        if (BarraSemCalculo(piso, n)) continue;
        if (const auto h = altura(n); h && *h < hm) {
            const int spans = CarregaBarra(piso, n);
            // The returned height is not written back to the beam row or to FAlturasBarras; the
            // results go only to the step's table.
            EscolheLajeBarra(Passo, piso, spans, hm, 0);
        }
    }
}
