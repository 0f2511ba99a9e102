// The CSV import of the sales module on the owner's computer, timed in the page: the whole
// import through the module screen (file picked, rows written in journalled batches, list
// reloaded), then each of its parts alone on the same file, and the reference: one bulk
// put of the same records.
import { createRoot } from 'react-dom/client';
import { decoderTexteCsv, decouperLigneCsv, lignesCsv } from '../../web/documents';
import { empreinteSha256Immediate } from '../../web/foundation/journal/journal';
import { HASH_ORIGINE, texteChaine } from '../../web/foundation/journal/entree';
import type { FicheModule } from '../../web/foundation/modules/types';
import { moduleVentes } from '../../web/foundation/modules/ventes';
import { baseLocale } from '../../web/foundation/store/base';
import type { FicheDonnee } from '../../web/foundation/store/fiches';
import { structureParDefaut } from '../../web/foundation/store/types';
import { fichesDuCsv, texteCsvModule } from '../../web/modules/csv/formatCsv';
import { EcranModule } from '../../web/modules/EcranModule';
import { appliquerEnregistrements } from '../../web/modules/ecritures/ecritures';
import { fichesStockees } from '../../web/modules/liste/chargement';
import '../../web/shell/style.css';
import { apresPeinture, attendre } from '../attentePage';
import { valeursVente } from '../ventesGenerees';

/** One round's figures, in milliseconds. */
export interface MesuresImport {
  totalMs: number;
  lectureMs: number;
  decoupageMs: number;
  conversionMs: number;
  hachageMs: number;
  ecrituresMs: number;
  ecrituresFormationMs: number;
  bulkPutMs: number;
  lectureBaseMs: number;
  rechargementMs: number;
}

declare global {
  interface Window {
    mesurerImport(nombre: number): Promise<MesuresImport & { octets: number }>;
  }
}

const UTILISATEUR = 'banc';
const table = () => baseLocale.tableFiches(moduleVentes.table);
const conteneur = () => document.getElementById('root')!;
const lignesDessinees = () => document.querySelectorAll('.talmor-table tbody tr[data-ligne]').length;
const banniere = () => document.querySelector('.talmor-module .talmor-alert-info')?.textContent ?? '';

async function chronometrer(travail: () => Promise<unknown> | unknown): Promise<number> {
  const debut = performance.now();
  await travail();
  return performance.now() - debut;
}

function monterEcran() {
  const racine = createRoot(conteneur());
  racine.render(
    <EcranModule config={moduleVentes} utilisateur={UTILISATEUR} role="proprietaire" devise="FCFA" structure={structureParDefaut} modeFormation={false} />,
  );
  return racine;
}

/** Picks the file in the screen's " Importer CSV" input, as the file chooser does. */
function choisirFichier(fichier: File) {
  const champ = document.querySelector<HTMLInputElement>('input[data-testid="importer-csv"]')!;
  const transfert = new DataTransfer();
  transfert.items.add(fichier);
  champ.files = transfert.files;
  champ.dispatchEvent(new Event('change', { bubbles: true }));
}

/** The whole import through the screen, from the pick until the list of new rows is painted. */
async function importerParLEcran(fichier: File, nombre: number): Promise<number> {
  await table().clear();
  const racine = monterEcran();
  await attendre(() => document.body.textContent!.includes(`Aucun élément enregistré dans ${moduleVentes.nom}.`));
  const duree = await chronometrer(async () => {
    choisirFichier(fichier);
    await attendre(() => banniere().includes(`${nombre} ligne(s) importée(s)`));
    await attendre(() => lignesDessinees() > 0);
    await apresPeinture();
  });
  racine.unmount();
  if ((await table().count()) !== nombre) throw new Error("L'import n'a pas écrit toutes les lignes.");
  return duree;
}

/** Opening the list of the imported rows, the screen's reload after an import. */
async function rechargerListe(): Promise<number> {
  const racine = monterEcran();
  const duree = await chronometrer(async () => {
    await attendre(() => lignesDessinees() > 0);
    await apresPeinture();
  });
  racine.unmount();
  return duree;
}

function hacherEntrees(nombre: number): void {
  let precedent = HASH_ORIGINE;
  for (let i = 0; i < nombre; i++) {
    precedent = empreinteSha256Immediate(
      texteChaine({
        hash_precedent: precedent,
        horodatage: new Date().toISOString(),
        utilisateur: UTILISATEUR,
        action: 'CREATION',
        cible: `${moduleVentes.table}:${crypto.randomUUID()}`,
        details: 'version=1',
      }),
    );
  }
}

/** The import's writes alone: journalled batches, as the screen does them; in training, the same batches without journal. */
async function ecrireParLots(fiches: readonly FicheDonnee[], modeFormation = false): Promise<void> {
  const bilan = await appliquerEnregistrements({ utilisateur: UTILISATEUR, modeFormation }, moduleVentes.table, fiches);
  if (bilan.ecrites !== fiches.length) throw new Error("Les écritures n'ont pas toutes abouti.");
}

/** The reference: the same records, stamped, in one bulk put (one transaction, no journal). */
async function ecrireEnUnBulkPut(fiches: readonly FicheDonnee[]): Promise<void> {
  const maintenant = new Date().toISOString();
  await table().bulkPut(
    fiches.map((fiche) => {
      const id = crypto.randomUUID();
      return { ...fiche, id, op_uuid: id, version_enregistrement: 1, cree_le: maintenant, modifie_le: maintenant, est_formation: false } as FicheModule;
    }),
  );
}

window.mesurerImport = async (nombre) => {
  const texte = texteCsvModule(moduleVentes, Array.from({ length: nombre }, (_, i) => valeursVente(i)));
  const octets = new TextEncoder().encode(texte);
  const fichier = new File([octets], 'module5-banc.csv', { type: 'text/csv' });

  const totalMs = await importerParLEcran(fichier, nombre);
  const lectureBaseMs = await chronometrer(() => fichesStockees(moduleVentes.table, false));
  const rechargementMs = await rechargerListe();

  let decode = '';
  const lectureMs = await chronometrer(async () => {
    decode = decoderTexteCsv(new Uint8Array(await fichier.arrayBuffer()));
  });
  const decoupageMs = await chronometrer(() => {
    const lignes = lignesCsv(decode);
    for (const ligne of lignes) decouperLigneCsv(ligne, ';');
  });
  let fiches: FicheDonnee[] = [];
  const lectureEtConversionMs = await chronometrer(() => {
    fiches = fichesDuCsv(moduleVentes, decode);
  });

  const hachageMs = await chronometrer(() => hacherEntrees(nombre));
  await table().clear();
  const ecrituresMs = await chronometrer(() => ecrireParLots(fiches));
  await table().clear();
  const ecrituresFormationMs = await chronometrer(() => ecrireParLots(fiches, true));
  await table().clear();
  const bulkPutMs = await chronometrer(() => ecrireEnUnBulkPut(fiches));
  await table().clear();

  return {
    octets: octets.length,
    totalMs,
    lectureMs,
    decoupageMs,
    conversionMs: Math.max(0, lectureEtConversionMs - decoupageMs),
    hachageMs,
    ecrituresMs,
    ecrituresFormationMs,
    bulkPutMs,
    lectureBaseMs,
    rechargementMs,
  };
};

