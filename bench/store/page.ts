// Benchmark page: journalled record writes against plain single-record puts of the
// same records, then a check of the whole journal.
import { verifierJournal } from '../../web/foundation/journal/journal';
import { baseLocale } from '../../web/foundation/store/base';
import { enregistrerFiche } from '../../web/foundation/store/fiches';

export interface MesuresStockage {
  ecrituresMs: number;
  putsMs: number;
  verificationMs: number;
  verification: Awaited<ReturnType<typeof verifierJournal>>;
}

declare global {
  interface Window {
    mesurerStockage: (nombre: number) => Promise<MesuresStockage>;
  }
}

const TABLE = 'parcelles_terres_vives';

window.mesurerStockage = async (nombre) => {
  await Promise.all(baseLocale.tables.map((table) => table.clear()));
  const fiches = baseLocale.tableFiches(TABLE);
  const donnees = Array.from({ length: nombre }, (_, i) => ({
    id: `banc-${i}`,
    code_parcelle: `PAR-2026-${i}`,
    nom_parcelle: `Parcelle ${i}`,
    speculation_cultivee: 'Maïs grain & maïs frais',
    superficie_hectares: i % 40,
    statut: 'En croissance végétative',
  }));

  let debut = performance.now();
  for (const donnee of donnees) await enregistrerFiche(TABLE, donnee, 'banc');
  const ecrituresMs = performance.now() - debut;

  const stockees = await fiches.toArray();
  await fiches.clear();
  debut = performance.now();
  for (const fiche of stockees) await baseLocale.transaction('rw', fiches, () => fiches.put(fiche));
  const putsMs = performance.now() - debut;

  debut = performance.now();
  const verification = await verifierJournal();
  const verificationMs = performance.now() - debut;
  return { ecrituresMs, putsMs, verificationMs, verification };
};
