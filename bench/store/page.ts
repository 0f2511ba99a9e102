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

  // Alternating blocks, so that the shared machine's load weighs on both the same way;
  // the plain puts write back the very records the journalled writes stored.
  const BLOC = 500;
  let ecrituresMs = 0;
  let putsMs = 0;
  for (let debutBloc = 0; debutBloc < nombre; debutBloc += BLOC) {
    const bloc = donnees.slice(debutBloc, debutBloc + BLOC);
    let debut = performance.now();
    for (const donnee of bloc) await enregistrerFiche(TABLE, donnee, 'banc');
    ecrituresMs += performance.now() - debut;

    const stockees = await fiches.bulkGet(bloc.map((donnee) => donnee.id));
    await fiches.bulkDelete(bloc.map((donnee) => donnee.id));
    debut = performance.now();
    for (const fiche of stockees) await baseLocale.transaction('rw', fiches, () => fiches.put(fiche!));
    putsMs += performance.now() - debut;
  }

  const debut = performance.now();
  const verification = await verifierJournal();
  const verificationMs = performance.now() - debut;
  return { ecrituresMs, putsMs, verificationMs, verification };
};
