// Test support: the page's store emptied, every table, as a first start finds it.
import { baseLocale } from '../store/base';

export async function viderBase(): Promise<void> {
  await Promise.all(baseLocale.tables.map((table) => table.clear()));
}
