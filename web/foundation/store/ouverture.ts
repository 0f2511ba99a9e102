// Opening the page's database ahead of its first read, for the layers above,
// which never hold the database object itself.
import { baseLocale } from './base';

/** The reads that follow report any failure themselves. */
export function ouvrirBaseLocale(): Promise<unknown> {
  return baseLocale.open();
}
