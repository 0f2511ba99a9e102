// Test support: the records stored beside their own deletion marker (table and id).
// The store never leaves one: every write that puts a record removes its marker, so a
// test that ends with any found has shown a fault.
import { baseLocale } from '../store/base';
import { cleMarqueur, lireTombstones } from '../store/tombstones';

export async function fichesAvecMarqueur(): Promise<{ table: string; id: string }[]> {
  const marquees = new Set((await lireTombstones()).map((marqueur) => cleMarqueur(marqueur.table, marqueur.id)));
  const trouvees: { table: string; id: string }[] = [];
  for (const table of baseLocale.tablesFiches) {
    const ids = await baseLocale.tableFiches(table).toCollection().primaryKeys();
    for (const id of ids) if (marquees.has(cleMarqueur(table, id))) trouvees.push({ table, id: String(id) });
  }
  return trouvees;
}
