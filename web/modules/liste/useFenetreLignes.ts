// Draws only the rows of a long list that are near the view; the window scrolls the page.
import { useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import { plageVisible, SEUIL_FENETRE, type PlageLignes } from './fenetreLignes';

const HAUTEUR_LIGNE_DEPART = 44;

export function useFenetreLignes(nombre: number) {
  const corps = useRef<HTMLTableSectionElement>(null);
  const [hauteurLigne, setHauteurLigne] = useState(HAUTEUR_LIGNE_DEPART);
  const [plage, setPlage] = useState<PlageLignes>(() => plageVisible(nombre, 0, 0, window.innerHeight, HAUTEUR_LIGNE_DEPART));
  const actif = nombre > SEUIL_FENETRE;

  // The range follows the scroll at most once a frame; one listener per mounted list.
  useLayoutEffect(() => {
    if (!actif) {
      setPlage({ debut: 0, fin: nombre });
      return undefined;
    }
    let image = 0;
    const calculer = () => {
      image = 0;
      const element = corps.current;
      if (!element) return;
      const haut = element.getBoundingClientRect().top + window.scrollY;
      const suivante = plageVisible(nombre, haut, window.scrollY, window.innerHeight, hauteurLigne);
      setPlage((avant) => (avant.debut === suivante.debut && avant.fin === suivante.fin ? avant : suivante));
    };
    const demander = () => {
      if (image === 0) image = requestAnimationFrame(calculer);
    };
    calculer();
    window.addEventListener('scroll', demander, { passive: true });
    window.addEventListener('resize', demander);
    return () => {
      if (image !== 0) cancelAnimationFrame(image);
      window.removeEventListener('scroll', demander);
      window.removeEventListener('resize', demander);
    };
  }, [actif, nombre, hauteurLigne]);

  // The spacers take the measured height of the drawn rows, so the page length stays true.
  useLayoutEffect(() => {
    const element = corps.current;
    if (!actif || !element) return;
    const lignes = element.querySelectorAll<HTMLTableRowElement>('tr[data-ligne]');
    if (lignes.length === 0) return;
    const premiere = lignes[0].getBoundingClientRect();
    const derniere = lignes[lignes.length - 1].getBoundingClientRect();
    const moyenne = (derniere.bottom - premiere.top) / lignes.length;
    if (moyenne > 0 && Math.abs(moyenne - hauteurLigne) > 0.5) setHauteurLigne(moyenne);
  });

  const debut = Math.min(plage.debut, nombre);
  const fin = Math.min(plage.fin, nombre);
  const espace = (lignes: number): CSSProperties | undefined => (lignes > 0 ? { height: lignes * hauteurLigne } : undefined);
  return { corps, debut, fin, espaceAvant: espace(debut), espaceApres: espace(nombre - fin) };
}
