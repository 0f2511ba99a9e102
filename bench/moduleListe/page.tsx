// The module screen of the sales module over many records, timed in the page: opening
// until the rows are painted, one key in the search box, one sort click.
import { createRoot } from 'react-dom/client';
import { moduleVentes } from '../../web/foundation/modules/ventes';
import type { FicheModule } from '../../web/foundation/modules/types';
import { baseLocale } from '../../web/foundation/store/base';
import { structureParDefaut } from '../../web/foundation/store/types';
import { EcranModule } from '../../web/modules/EcranModule';
import { fichesStockees } from '../../web/modules/liste/chargement';
import '../../web/shell/style.css';
import { apresPeinture, attendre } from '../attentePage';
import { valeursVente } from '../ventesGenerees';

export interface MesuresModule {
  /** Rows drawn at opening (the others stand in spacers). */
  lignes: number;
  ouvertureMs: number[];
  toucheMs: number[];
  triMs: number[];
  /** The store read alone, for comparison with the opening. */
  lectureMs: number[];
}

declare global {
  interface Window {
    preparerFiches(nombre: number): Promise<void>;
    mesurerModule(tours: number): Promise<MesuresModule>;
  }
}

window.preparerFiches = async (nombre) => {
  const table = baseLocale.tableFiches(moduleVentes.table);
  await table.clear();
  const fiches: FicheModule[] = [];
  for (let i = 0; i < nombre; i++) {
    const stamp = new Date(Date.UTC(2026, 0, 1) + i * 60_000).toISOString();
    fiches.push({
      ...valeursVente(i),
      id: `banc-${i}`,
      op_uuid: `op-banc-${i}`,
      version_enregistrement: 1,
      cree_le: stamp,
      modifie_le: stamp,
      est_exemple: false,
      est_formation: false,
    });
  }
  await table.bulkPut(fiches);
};

const saisir = (champ: HTMLInputElement, valeur: string) => {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(champ, valeur);
  champ.dispatchEvent(new Event('input', { bubbles: true }));
};

const lignesDessinees = () => document.querySelectorAll('.talmor-table tbody tr[data-ligne]').length;
/** Rows of the list, drawn or standing in a spacer. */
const lignesDeLaListe = () => Number(document.querySelector('.talmor-table')?.getAttribute('aria-rowcount') ?? 1) - 1;

window.mesurerModule = async (tours) => {
  const conteneur = document.getElementById('root')!;
  const mesures: MesuresModule = { lignes: 0, ouvertureMs: [], toucheMs: [], triMs: [], lectureMs: [] };
  const total = await baseLocale.tableFiches(moduleVentes.table).count();
  for (let tour = 0; tour < tours; tour++) {
    const lecture = performance.now();
    await fichesStockees(moduleVentes.table, false);
    mesures.lectureMs.push(performance.now() - lecture);
    const racine = createRoot(conteneur);
    const debut = performance.now();
    racine.render(
      <EcranModule config={moduleVentes} utilisateur="banc" role="proprietaire" devise="FCFA" structure={structureParDefaut} modeFormation={false} />,
    );
    await attendre(() => document.querySelector('.talmor-table tbody tr') !== null);
    await apresPeinture();
    mesures.ouvertureMs.push(performance.now() - debut);
    mesures.lignes = lignesDessinees();

    const recherche = document.querySelector<HTMLInputElement>('input[type="search"]')!;
    // Narrowing then widening again: "v" keeps every row, "vag-2026-0012" a handful.
    const frappes = ['v', 'va', 'vag', 'vag-', 'vag-2026-0', 'vag-2026-00', 'vag-2026-001', 'vag-2026-0012', 'vag-2026-001', 'vag-2026-00', 'vag', ''];
    for (const texte of frappes) {
      const avant = performance.now();
      saisir(recherche, texte);
      await apresPeinture();
      mesures.toucheMs.push(performance.now() - avant);
    }
    if (lignesDeLaListe() !== total) throw new Error('La liste ne revient pas entière après la recherche.');

    for (const cle of ['montant_attendu', 'montant_attendu', 'acheteur_grossiste', 'date_vente']) {
      const entete = document.querySelector<HTMLElement>(`th[data-col-key="${cle}"]`)!;
      const avant = performance.now();
      entete.click();
      await apresPeinture();
      mesures.triMs.push(performance.now() - avant);
    }
    racine.unmount();
  }
  return mesures;
};
